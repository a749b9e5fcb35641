/*
 * A small colour value whose blending and tinting work on all four components, alpha included.
 * Results are not clamped to the 0..1 range.
 */
#pragma once
// Linear RGBA colour with components in 0..1.
#include "engine/math/Mathf.h"

namespace hh {

struct Color {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    // From 0..255 components, as colour pickers show them.
    static constexpr Color Bytes(int r, int g, int b, int a = 255) {
        // Dividing by a float avoids integer division: 51 gives 0.2, not 0.
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    // Only the fraction is clamped, so t = 2 returns y.
    static Color Lerp(Color x, Color y, float t) {
        t = Mathf::Clamp01(t);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // Exact float comparison, with no tolerance.
    constexpr bool operator==(const Color&) const = default;
};

}  // namespace hh
