/*
 * Vector value types on which the quaternion and matrix code is built. Operations return new
 * values, and only the compound assignments and the non-const index operator can change a vector
 * in place. Functions that divide by a length test it first and fall back to a fixed result when
 * it is close to zero, whereas operator/ divides by whatever it is given.
 */
#pragma once
// Three-component vector. The world is left-handed like most game editors: +x right, +y up, +z forward.
#include <cmath>
#include <ostream>

#include "engine/math/Mathf.h"

namespace hh {

struct Vec3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vec3 Zero() { return {0, 0, 0}; }
    static constexpr Vec3 One() { return {1, 1, 1}; }
    static constexpr Vec3 Up() { return {0, 1, 0}; }
    static constexpr Vec3 Down() { return {0, -1, 0}; }
    static constexpr Vec3 Right() { return {1, 0, 0}; }
    static constexpr Vec3 Left() { return {-1, 0, 0}; }
    static constexpr Vec3 Forward() { return {0, 0, 1}; }
    static constexpr Vec3 Back() { return {0, 0, -1}; }

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) { return *this = *this + o; }
    Vec3& operator-=(Vec3 o) { return *this = *this - o; }
    Vec3& operator*=(float s) { return *this = *this * s; }
    Vec3& operator/=(float s) { return *this = *this / s; }
    // Exact comparison of components; after arithmetic, compare a distance with a tolerance
    // instead.
    constexpr bool operator==(const Vec3&) const = default;
    // There is no range check: any index other than 0 or 1 selects z.
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    float SqrMagnitude() const { return x * x + y * y + z * z; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    // Unit vector in the same direction; zero stays zero.
    Vec3 Normalized() const {
        float m = Magnitude();
        // Lengths up to 1e-5 count as zero, so a caller can detect a missing direction by testing
        // the result for zero, as Quat::AngleAxis does.
        return m > 1e-5f ? *this / m : Vec3{};
    }

    static float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The order of arguments sets the sign: Cross(Up, Forward) is Right, and swapping them gives
    // Left.
    static Vec3 Cross(Vec3 a, Vec3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vec3 a, Vec3 b) { return (a - b).Magnitude(); }
    static Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
    static Vec3 Lerp(Vec3 a, Vec3 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
        Vec3 d = target - current;
        float m = d.Magnitude();
        // Landing exactly on the target avoids overshoot and lets callers compare for equality.
        // The second test keeps the division below away from a zero length.
        if (m <= maxDelta || m < 1e-6f) return target;
        return current + d / m * maxDelta;
    }
    // Unsigned angle between two directions, in degrees.
    static float Angle(Vec3 a, Vec3 b) {
        float denom = std::sqrt(a.SqrMagnitude() * b.SqrMagnitude());
        if (denom < 1e-15f) return 0.0f;
        // Rounding can push the cosine slightly past 1 for parallel vectors, and acos would then
        // return NaN.
        return std::acos(Mathf::Clamp(Dot(a, b) / denom, -1.0f, 1.0f)) * Mathf::kRad2Deg;
    }
    static Vec3 Min(Vec3 a, Vec3 b) {
        // std::fmin ignores a NaN when the other operand is a number, and std::fmax below does the
        // same.
        return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)};
    }
    static Vec3 Max(Vec3 a, Vec3 b) {
        return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)};
    }
    // Dividing by the squared length means the normal need not be a unit vector. With v = (3, 4,
    // 0) and normal (0, 2, 0) the factor is 8 / 4 = 2, leaving (3, 0, 0). A near-zero normal
    // returns v unchanged.
    static Vec3 ProjectOnPlane(Vec3 v, Vec3 normal) {
        float n2 = normal.SqrMagnitude();
        return n2 < 1e-12f ? v : v - normal * (Dot(v, normal) / n2);
    }
};

// Lets the scalar stand on the left, which a member operator cannot do.
inline constexpr Vec3 operator*(float s, Vec3 v) {
    return v * s;
}
inline std::ostream& operator<<(std::ostream& os, Vec3 v) {
    return os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

// Two-component counterpart with only the basic operations; its Lerp clamps the fraction as
// Vec3::Lerp does.
struct Vec2 {
    float x = 0.0f, y = 0.0f;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vec2&) const = default;
    float Magnitude() const { return std::sqrt(x * x + y * y); }
    static Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
};

}  // namespace hh
