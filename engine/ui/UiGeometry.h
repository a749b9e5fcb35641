#pragma once
// Value types of the UI layout: screen rectangles and the 2D affine maps from a widget's own rectangle to the
// screen. Screen space is in pixels with the origin at the top-left corner and y growing downward (as the
// mouse reports it); a widget's local space is in canvas units with y growing upward and the origin at its
// pivot.
#include <algorithm>
#include <cmath>

#include "engine/math/Vec3.h"

namespace hh {

struct UiRect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Half-open on the far edges, so two rects that share an edge never both contain a point on it.
    bool Contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
};

// Everything: the clip of a node that nothing narrows.
inline constexpr UiRect kUnclipped{-1.0e9f, -1.0e9f, 2.0e9f, 2.0e9f};

inline UiRect Intersect(const UiRect& p, const UiRect& q) {
    float x0 = std::max(p.x, q.x), y0 = std::max(p.y, q.y);
    float x1 = std::min(p.xMax(), q.xMax()), y1 = std::min(p.yMax(), q.yMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// p' = (a*x + c*y + tx, b*x + d*y + ty): columns (a, b) and (c, d) are the images of the local x and y axes.
struct UiAffine {
    float a = 1.0f, b = 0.0f, c = 0.0f, d = 1.0f, tx = 0.0f, ty = 0.0f;

    static UiAffine Translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // this after o: (this * o)(p) == this(o(p)).
    UiAffine operator*(const UiAffine& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    float Determinant() const { return a * d - b * c; }
    // A collapsed map (a zero scale) has no inverse; callers treat such a widget as hit by nothing.
    bool Invertible() const { return std::fabs(Determinant()) > 1e-12f; }
    UiAffine Inverse() const {
        float det = Determinant();
        if (std::fabs(det) <= 1e-12f) return {0, 0, 0, 0, 0, 0};
        float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    // True when the map keeps rectangles axis-aligned (no rotation or skew).
    bool AxisAligned() const { return std::fabs(b) < 1e-6f && std::fabs(c) < 1e-6f; }
};

// The bounding box of a local rectangle [min, max] mapped by m.
inline UiRect BoundsOf(const UiAffine& m, Vec2 min, Vec2 max) {
    Vec2 p[4] = {m.Apply(min), m.Apply({max.x, min.y}), m.Apply(max), m.Apply({min.x, max.y})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vec2& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace hh
