/*
 * Builds and combines the transforms that take points from model space through world and view
 * space to clip space. Each builder starts from the identity that a default Mat4 holds and writes
 * only the elements that differ. The first index is the column, so translation sits in m[3], and
 * in a product the right-hand matrix acts first: projection * view * model is the order for a
 * point.
 */
#include "engine/math/Mat4.h"

#include <cmath>

namespace hh {

Mat4 Mat4::Translate(Vec3 t) {
    Mat4 r;
    r.m[3][0] = t.x;
    r.m[3][1] = t.y;
    r.m[3][2] = t.z;
    return r;
}

Mat4 Mat4::Scale(Vec3 s) {
    Mat4 r;
    r.m[0][0] = s.x;
    r.m[1][1] = s.y;
    r.m[2][2] = s.z;
    return r;
}

// The columns are the images of the three axes under q. It is not normalised here, so pass a unit
// quaternion.
Mat4 Mat4::Rotate(Quat q) {
    Mat4 r;
    Vec3 c0 = q * Vec3::Right(), c1 = q * Vec3::Up(), c2 = q * Vec3::Forward();
    r.m[0][0] = c0.x;
    r.m[0][1] = c0.y;
    r.m[0][2] = c0.z;
    r.m[1][0] = c1.x;
    r.m[1][1] = c1.y;
    r.m[1][2] = c1.z;
    r.m[2][0] = c2.x;
    r.m[2][1] = c2.y;
    r.m[2][2] = c2.z;
    return r;
}

// Same result as Translate(t) * Rotate(q) * Scale(s) without the two products: scaling on the
// right just multiplies each rotation column by its factor. With no rotation, s.x = 2 and t.x = 5,
// a point at x = 1 lands at 7.
Mat4 Mat4::TRS(Vec3 t, Quat q, Vec3 s) {
    Mat4 r = Rotate(q);
    for (int c = 0; c < 3; ++c) {
        float k = s[c];
        r.m[c][0] *= k;
        r.m[c][1] *= k;
        r.m[c][2] *= k;
    }
    r.m[3][0] = t.x;
    r.m[3][1] = t.y;
    r.m[3][2] = t.z;
    return r;
}

Mat4 Mat4::Perspective(float fovYDegrees, float aspect, float zNear, float zFar) {
    Mat4 r;
    // Cotangent of half the vertical angle: 90 degrees gives about 1, so a point as high as it is
    // deep lands on the top edge.
    float f = 1.0f / std::tan(fovYDegrees * Mathf::kDeg2Rad * 0.5f);
    r.m[0][0] = f / aspect;
    r.m[1][1] = f;
    // View space looks along +z, so clip w = +z.
    r.m[2][2] = (zFar + zNear) / (zFar - zNear);
    r.m[2][3] = 1.0f;
    // Together with m[2][2] this sends zNear to -1 and zFar to +1 after the divide by w. With
    // planes 1 and 3 the terms are 2 and -3: z = 1 gives -1 / 1 = -1, and z = 3 gives 3 / 3 = 1.
    r.m[3][2] = -2.0f * zFar * zNear / (zFar - zNear);
    // Clears the identity's 1, which would otherwise be added to w.
    r.m[3][3] = 0.0f;
    return r;
}

// Maps each range linearly onto -1..1 and leaves w at 1. With left 0 and right 800, x = 0 gives -1
// and x = 800 gives 1. The two ends of a range must differ, or this divides by zero.
Mat4 Mat4::Orthographic(float left, float right, float bottom, float top, float zNear, float zFar) {
    Mat4 r;
    r.m[0][0] = 2.0f / (right - left);
    r.m[1][1] = 2.0f / (top - bottom);
    r.m[2][2] = 2.0f / (zFar - zNear);
    r.m[3][0] = -(right + left) / (right - left);
    r.m[3][1] = -(top + bottom) / (top - bottom);
    r.m[3][2] = -(zFar + zNear) / (zFar - zNear);
    return r;
}

Mat4 Mat4::View(Vec3 position, Quat rotation) {
    // The camera is moved to the origin first and its turn undone second. Quat::Inverse is only a
    // conjugate, so the rotation has to be normalised before it.
    return Rotate(Quat::Inverse(rotation.Normalized())) * Translate(-position);
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k) s += m[k][row] * o.m[c][k];
            r.m[c][row] = s;
        }
    return r;
}

Vec3 Mat4::MultiplyPoint(Vec3 p) const {
    float x = m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0];
    float y = m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1];
    float z = m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2];
    float w = m[0][3] * p.x + m[1][3] * p.y + m[2][3] * p.z + m[3][3];
    // Affine matrices give w = 1 and skip the divide. At w = 0 there is no finite point, so the
    // undivided x, y, z are returned.
    if (w != 0.0f && w != 1.0f) return {x / w, y / w, z / w};
    return {x, y, z};
}

// Leaves out the translation column and w, as suits directions and offsets.
Vec3 Mat4::MultiplyVector(Vec3 v) const {
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z, m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
}

Mat4 Mat4::Transposed() const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) r.m[c][row] = m[row][c];
    return r;
}

// Cofactor method: inv holds the adjugate, and dividing it by the determinant gives the inverse.
// The flat index is column * 4 + row, so a[12] is the x translation.
Mat4 Mat4::Inverse() const {
    const float* a = Data();
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Reuses the cofactors already computed, expanding along the first column.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Mat4 r;
    // A matrix that cannot be inverted gives identity, with no sign of failure to the caller. Very
    // small scales count too: a uniform scale of 1e-7 has a determinant of about 1e-21.
    if (std::fabs(det) < 1e-20f) return r;
    float* out = &r.m[0][0];
    for (int i = 0; i < 16; ++i) out[i] = inv[i] / det;
    return r;
}

}  // namespace hh
