#pragma once
// Unit quaternion rotations. Euler angles are degrees (pitch x, yaw y, roll z), applied roll first, then
// pitch, then yaw; read back each wrapped into [0, 360).
#include <ostream>

#include "engine/math/Vec3.h"

namespace hh {

struct Quat {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;

    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quat Identity() { return {0, 0, 0, 1}; }
    static Quat AngleAxis(float degrees, Vec3 axis);
    static Quat Euler(float pitch, float yaw, float roll);
    static Quat Euler(Vec3 e) { return Euler(e.x, e.y, e.z); }
    // Forward axis (+z) toward `forward`, up as close to `up` as it can be. A zero forward gives identity.
    static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::Up());
    static Quat FromToRotation(Vec3 from, Vec3 to);
    // Normalised linear blend, the shorter way round, fraction clamped to [0, 1].
    static Quat Lerp(Quat a, Quat b, float t);
    // Spherical blend, the shorter way round, fraction clamped to [0, 1].
    static Quat Slerp(Quat a, Quat b, float t);
    static Quat RotateTowards(Quat from, Quat to, float maxDegrees);
    static float Dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // Angle in degrees between two rotations.
    static float Angle(Quat a, Quat b);
    // The inverse of a unit rotation (its conjugate).
    static Quat Inverse(Quat q) { return {-q.x, -q.y, -q.z, q.w}; }

    Quat Normalized() const;
    // Euler angles in degrees, each in [0, 360).
    Vec3 EulerAngles() const;

    Quat operator*(Quat o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    Vec3 operator*(Vec3 v) const {
        // v' = v + 2w(u x v) + 2u x (u x v)
        Vec3 u{x, y, z};
        Vec3 t = Vec3::Cross(u, v) * 2.0f;
        return v + t * w + Vec3::Cross(u, t);
    }
    constexpr bool operator==(const Quat&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, Quat q) {
    return os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}

}  // namespace hh
