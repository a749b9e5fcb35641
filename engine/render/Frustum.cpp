/*
 * Culls boxes against a view volume. Planes turns a matrix into six unit planes, TransformBox
 * carries a local box into world space, and BoxVisible tests that world box against the planes.
 */
#include "engine/render/Frustum.h"

#include <cmath>

namespace hh {

void Frustum::Planes(const Mat4& vp, Vec3 normals[6], float offsets[6]) {
    auto row = [&](int r, float out[4]) {
        for (int c = 0; c < 4; ++c) out[c] = vp.m[c][r];
    };
    float r0[4], r1[4], r2[4], r3[4];
    row(0, r0);
    row(1, r1);
    row(2, r2);
    row(3, r3);
    const float* rows[3] = {r0, r1, r2};
    for (int i = 0; i < 3; ++i)
        for (int s = 0; s < 2; ++s) {
            float sign = s == 0 ? 1.0f : -1.0f;
            const float* r = rows[i];
            // A clip-space point is inside while x, y and z each lie in [-w, w], so each plane is
            // the w row plus or minus another row.
            Vec3 n{r3[0] + sign * r[0], r3[1] + sign * r[1], r3[2] + sign * r[2]};
            float d = r3[3] + sign * r[3];
            float len = n.Magnitude();
            if (len > 0.0f) {
                n /= len;
                d /= len;
            }
            normals[i * 2 + s] = n;
            offsets[i * 2 + s] = d;
        }
}

bool Frustum::BoxVisible(const Vec3 normals[6], const float offsets[6], Vec3 c, Vec3 e) {
    for (int i = 0; i < 6; ++i) {
        const Vec3& n = normals[i];
        // The box's half-size along the normal: n = (0.6, 0.8, 0) with e = (1, 2, 5) gives 2.2.
        float reach = std::fabs(n.x) * e.x + std::fabs(n.y) * e.y + std::fabs(n.z) * e.z;
        if (Vec3::Dot(n, c) + offsets[i] + reach < 0.0f) return false;
    }
    return true;
}

void Frustum::TransformBox(const Mat4& m, Vec3 lc, Vec3 le, Vec3& center, Vec3& extents) {
    center = m.MultiplyPoint(lc);
    for (int r = 0; r < 3; ++r)
        extents[r] = std::fabs(m.m[0][r]) * le.x + std::fabs(m.m[1][r]) * le.y + std::fabs(m.m[2][r]) * le.z;
}

}  // namespace hh
