#include "engine/math/Quat.h"

#include <cmath>

namespace hh {

namespace {

// Rotation from an orthonormal basis given as the matrix columns right, up, forward.
Quat FromBasis(Vec3 r, Vec3 u, Vec3 f) {
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

}  // namespace

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
    Vec3 n = axis.Normalized();
    if (n.SqrMagnitude() == 0.0f) return Identity();
    float half = degrees * Mathf::kDeg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::Euler(float pitch, float yaw, float roll) {
    // The product AngleAxis(yaw, up) * AngleAxis(pitch, right) * AngleAxis(roll, forward), written out:
    // animations and cameras build one of these per object per frame.
    // Most rotations turn about one or two axes only; a zero angle skips its sine and cosine.
    auto half = [](float degrees, float& s, float& c) {
        if (degrees == 0.0f) {
            s = 0.0f;
            c = 1.0f;
        } else {
            float a = degrees * (Mathf::kDeg2Rad * 0.5f);
            s = std::sin(a);
            c = std::cos(a);
        }
    };
    float sx, cx, sy, cy, sz, cz;
    half(pitch, sx, cx);
    half(yaw, sy, cy);
    half(roll, sz, cz);
    return {cy * sx * cz + sy * cx * sz, sy * cx * cz - cy * sx * sz, cy * cx * sz - sy * sx * cz,
            cy * cx * cz + sy * sx * sz};
}

Quat Quat::Normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    if (m < 1e-12f) return Identity();
    return {x / m, y / m, z / m, w / m};
}

Vec3 Quat::EulerAngles() const {
    // Matrix terms of R = Ry * Rx * Rz, in double: near straight up or down the angles hang on small terms.
    double n = std::sqrt(double(x) * x + double(y) * y + double(z) * z + double(w) * w);
    if (n < 1e-12) return {};
    double qx = x / n, qy = y / n, qz = z / n, qw = w / n;
    double xx = qx * qx, yy = qy * qy, zz = qz * qz;
    double xy = qx * qy, xz = qx * qz, yz = qy * qz;
    double wx = qw * qx, wy = qw * qy, wz = qw * qz;
    double m00 = 1 - 2 * (yy + zz), m02 = 2 * (xz + wy);
    double m10 = 2 * (xy + wz), m11 = 1 - 2 * (xx + zz), m12 = 2 * (yz - wx);
    double m20 = 2 * (xz - wy), m22 = 1 - 2 * (xx + yy);
    // m10 = cos(pitch) sin(roll), m11 = cos(pitch) cos(roll): their length is cos(pitch), which atan2 turns
    // into a pitch that stays accurate right up to 90 degrees (asin loses half its digits there).
    double cosPitch = std::hypot(m10, m11);
    double pitch = std::atan2(-m12, cosPitch);
    double yaw, roll;
    if (cosPitch > 1e-4) {
        yaw = std::atan2(m02, m22);
        roll = std::atan2(m10, m11);
    } else {
        // Within a few thousandths of a degree of straight up or down, yaw and roll turn about the same axis:
        // all of it goes into yaw.
        yaw = std::atan2(-m20, m00);
        roll = 0.0;
    }
    constexpr double kDeg = 180.0 / 3.14159265358979323846;
    return {Mathf::WrapDegrees(static_cast<float>(pitch * kDeg)),
            Mathf::WrapDegrees(static_cast<float>(yaw * kDeg)),
            Mathf::WrapDegrees(static_cast<float>(roll * kDeg))};
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.Normalized();
    if (f.SqrMagnitude() == 0.0f) return Identity();
    Vec3 r = Vec3::Cross(up, f);
    if (r.SqrMagnitude() < 1e-10f) {
        // Looking along up (a camera straight down): keep the right axis where it would be for the given up,
        // as when a head tilts all the way, rather than spinning it to some arbitrary side.
        r = FromToRotation(Vec3::Up(), up) * Vec3::Right();
        r = r - f * Vec3::Dot(r, f);
        if (r.SqrMagnitude() < 1e-10f) r = Vec3::Cross(Vec3::Forward(), f);
    }
    r = r.Normalized();
    Vec3 u = Vec3::Cross(f, r);
    return FromBasis(r, u, f);
}

Quat Quat::FromToRotation(Vec3 from, Vec3 to) {
    Vec3 a = from.Normalized(), b = to.Normalized();
    if (a.SqrMagnitude() == 0.0f || b.SqrMagnitude() == 0.0f) return Identity();
    float d = Vec3::Dot(a, b);
    if (d < -0.999999f) {
        Vec3 axis = Vec3::Cross(Vec3::Right(), a);
        if (axis.SqrMagnitude() < 1e-6f) axis = Vec3::Cross(Vec3::Up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vec3 c = Vec3::Cross(a, b);
    return Quat{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

Quat Quat::Lerp(Quat a, Quat b, float t) {
    t = Mathf::Clamp01(t);
    if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
    return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .Normalized();
}

Quat Quat::Slerp(Quat a, Quat b, float t) {
    t = Mathf::Clamp01(t);
    float d = Dot(a, b);
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    if (d > 0.9995f) return Lerp(a, b, t);
    float theta = std::acos(Mathf::Clamp(d, -1.0f, 1.0f));
    float s = std::sin(theta);
    float wa = std::sin((1.0f - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .Normalized();
}

float Quat::Angle(Quat a, Quat b) {
    float d = std::fabs(Dot(a.Normalized(), b.Normalized()));
    return d > 0.999999f ? 0.0f : std::acos(Mathf::Clamp(d, 0.0f, 1.0f)) * 2.0f * Mathf::kRad2Deg;
}

Quat Quat::RotateTowards(Quat from, Quat to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    return Slerp(from, to, Mathf::Clamp01(maxDegrees / angle));
}

}  // namespace hh
