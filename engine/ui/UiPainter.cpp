#include "engine/ui/UiPainter.h"
// Sections: colours and small geometry helpers | shapes and icons | fills | text | nodes.

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

namespace hh {

namespace {

// ============================================================================ colours and geometry helpers

constexpr const char* kRegularFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr float kFaceSizes[] = {16.0f, 24.0f, 36.0f, 54.0f, 80.0f};

ImU32 ToU32(Color c) {
    auto byte = [](float v) { return static_cast<int>(Mathf::Clamp01(v) * 255.0f + 0.5f); };
    return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

// The same colour darkened, for the details of icons (a lock's keyhole, a camera's lens).
Color Darker(Color c, float k = 0.45f) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

ImVec2 V(float x, float y) {
    return {x, y};
}

// Convex polygon filled with antialiased edges; ImGui wants screen-clockwise order, so fix it if needed.
void FillConvex(ImDrawList& dl, std::vector<ImVec2> pts, ImU32 col) {
    if (pts.size() < 3) return;
    float area = 0.0f;
    for (size_t i = 0; i < pts.size(); ++i) {
        const ImVec2& p = pts[i];
        const ImVec2& q = pts[(i + 1) % pts.size()];
        area += p.x * q.y - q.x * p.y;
    }
    if (area < 0.0f) std::reverse(pts.begin(), pts.end());
    dl.AddConvexPolyFilled(pts.data(), static_cast<int>(pts.size()), col);
}

// A polygon that is star-shaped around `center` (a star, a pie): a fan without edge fringes, so the pieces
// meet without seams, then optionally a thin antialiased outline to smooth its edges.
void FillFan(ImDrawList& dl, ImVec2 center, const std::vector<ImVec2>& rim, bool closed, ImU32 col,
             bool outline) {
    if (rim.size() < 2) return;
    const ImDrawListFlags saved = dl.Flags;
    dl.Flags &= ~ImDrawListFlags_AntiAliasedFill;
    const size_t n = closed ? rim.size() : rim.size() - 1;
    for (size_t i = 0; i < n; ++i) dl.AddTriangleFilled(center, rim[i], rim[(i + 1) % rim.size()], col);
    dl.Flags = saved;
    if (outline)
        dl.AddPolyline(rim.data(), static_cast<int>(rim.size()), col, closed ? ImDrawFlags_Closed : 0, 1.0f);
}

std::vector<ImVec2> EllipsePoints(ImVec2 c, float rx, float ry, float a0, float a1) {
    const float sweep = std::fabs(a1 - a0);
    const int segments =
        std::max(12, static_cast<int>(sweep / (2.0f * Mathf::kPi) * std::max(rx, ry) * 0.9f) + 12);
    std::vector<ImVec2> pts;
    pts.reserve(static_cast<size_t>(segments) + 1);
    for (int i = 0; i <= segments; ++i) {
        float a = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(segments);
        pts.push_back(V(c.x + std::cos(a) * rx, c.y + std::sin(a) * ry));
    }
    return pts;
}

// ============================================================================ shapes and icons

// A soft drop shadow that reads as three copies of a shape, each grown by `step` beyond the last and filled
// with black at `alpha`. Drawn as one mesh in which every pixel is covered once: the core carries the three
// copies' alpha stacked, each band outside it as many as cover it, and every copy's edge keeps its one-pixel
// feather. `ring(i, grow)` is point i (of `points`, screen-clockwise, convex) of the shape grown by `grow`.
// With `hidden`, a ring of as many points inside ring(i, 0)'s copies whose inside an opaque shape drawn next
// covers, the core leaves that inside out: pixels no one sees are not shaded.
template <class Ring, class Hidden>
void StackedShadow(ImDrawList& dl, int points, const Ring& ring, float step, float alpha,
                   const Hidden* hidden) {
    constexpr int kCopies = 3;
    if (points < 3 || !(step > 0.0f)) return;
    // One copy's alpha as a byte, as a single fill would draw it, then k copies' blended over each other.
    const float one =
        static_cast<float>((ToU32({0.0f, 0.0f, 0.0f, alpha}) >> IM_COL32_A_SHIFT) & 0xFF) / 255.0f;
    if (one <= 0.0f) return;
    auto stacked = [&](int k) {
        return ToU32({0.0f, 0.0f, 0.0f, 1.0f - std::pow(1.0f - one, static_cast<float>(k))});
    };
    // Rings from the inside out: each copy's edge at k * step, feathered half a pixel to either side.
    const float half = std::min(0.5f, step * 0.5f);
    float grow[2 * kCopies];
    ImU32 col[2 * kCopies];
    for (int k = 1; k <= kCopies; ++k) {
        grow[2 * k - 2] = static_cast<float>(k) * step - half;
        grow[2 * k - 1] = static_cast<float>(k) * step + half;
        col[2 * k - 2] = stacked(kCopies - k + 1);
        col[2 * k - 1] = stacked(kCopies - k);
    }
    constexpr int kRings = 2 * kCopies;
    const int bands = kRings - 1;
    const int core = hidden ? points * 6 : (points - 2) * 3;
    dl.PrimReserve(core + bands * points * 6, (kRings + (hidden ? 1 : 0)) * points);
    const unsigned first = dl._VtxCurrentIdx;
    const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
    for (int r = 0; r < kRings; ++r)
        for (int i = 0; i < points; ++i) dl.PrimWriteVtx(ring(i, grow[r]), uv, col[r]);
    auto index = [&](int r, int i) {
        return static_cast<ImDrawIdx>(first + static_cast<unsigned>(r * points + i % points));
    };
    auto band = [&](int inner, int outer) {
        for (int i = 0; i < points; ++i) {
            dl.PrimWriteIdx(index(inner, i));
            dl.PrimWriteIdx(index(inner, i + 1));
            dl.PrimWriteIdx(index(outer, i + 1));
            dl.PrimWriteIdx(index(inner, i));
            dl.PrimWriteIdx(index(outer, i + 1));
            dl.PrimWriteIdx(index(outer, i));
        }
    };
    if (hidden) {
        for (int i = 0; i < points; ++i) dl.PrimWriteVtx((*hidden)(i), uv, col[0]);
        band(kRings, 0);
    } else {
        for (int i = 1; i + 1 < points; ++i) {
            dl.PrimWriteIdx(index(0, 0));
            dl.PrimWriteIdx(index(0, i));
            dl.PrimWriteIdx(index(0, i + 1));
        }
    }
    for (int r = 0; r < bands; ++r) band(r, r + 1);
}

// A shadow whose core is drawn whole.
struct NoHole {
    ImVec2 operator()(int) const { return {}; }
};

// Segments for a quarter of a circle of radius r, fine enough that the chords stay within a third of a pixel.
int QuarterSegments(float r) {
    if (!(r > 0.3f)) return 1;
    const float angle = 2.0f * std::acos(1.0f - 0.3f / r);
    return std::clamp(static_cast<int>(std::ceil(0.5f * Mathf::kPi / angle)), 1, 24);
}

// The shadow under a plain or rounded rectangle [a, b], dropped a little and softened over its edges. With
// `covered`, the rectangle drawn next is opaque and hides what lies more than a pixel inside its edge.
void SoftShadow(ImDrawList& dl, ImVec2 a, ImVec2 b, float rounding, float scale, float alpha, bool covered) {
    const float drop = 3.0f * scale, step = 1.6f * scale;
    const float r0 = std::clamp(rounding, 0.0f, std::min(b.x - a.x, b.y - a.y) * 0.5f);
    // Grown copies keep the corners' centres: a rectangle grown by e with corners of radius r0 + e.
    const int n = QuarterSegments(r0 + 3.0f * step);
    const ImVec2 centres[4] = {V(a.x + r0, a.y + r0 + drop), V(b.x - r0, a.y + r0 + drop),
                               V(b.x - r0, b.y - r0 + drop), V(a.x + r0, b.y - r0 + drop)};
    const int points = 4 * (n + 1);
    auto ring = [&](int i, float grow) {
        const int corner = i / (n + 1), k = i % (n + 1);
        const float angle = Mathf::kPi * (1.0f + 0.5f * static_cast<float>(corner) +
                                          0.5f * static_cast<float>(k) / static_cast<float>(n));
        const float r = r0 + grow;
        return V(centres[corner].x + std::cos(angle) * r, centres[corner].y + std::sin(angle) * r);
    };
    // The hidden part: the corners' centres pulled in by m, far enough that the rectangle they span lies a
    // pixel inside the shape's edge (and its antialiased fringe); each corner's points meet at its centre.
    constexpr float kInset = 1.0f;
    const float m = std::max(0.0f, drop + kInset - r0);
    const bool hole = covered && b.x - a.x - 2.0f * (r0 + m) > 0.0f && b.y - a.y - 2.0f * (r0 + m) > 0.0f;
    auto inside = [&](int i) {
        const int corner = i / (n + 1);
        const float sx = (corner == 0 || corner == 3) ? 1.0f : -1.0f, sy = corner < 2 ? 1.0f : -1.0f;
        return V(centres[corner].x + sx * m, centres[corner].y + sy * m);
    };
    StackedShadow(dl, points, ring, step, alpha * 0.09f, hole ? &inside : nullptr);
}

// The same under an ellipse filling [a, b].
void EllipseShadow(ImDrawList& dl, ImVec2 a, ImVec2 b, float scale, float alpha) {
    const float drop = 3.0f * scale, step = 1.6f * scale;
    const ImVec2 c = V((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f + drop);
    const float rx = (b.x - a.x) * 0.5f, ry = (b.y - a.y) * 0.5f;
    const int points = std::max(12, static_cast<int>(std::max(rx, ry) + 3.0f * step) + 12);
    auto ring = [&](int i, float grow) {
        const float angle = 2.0f * Mathf::kPi * static_cast<float>(i) / static_cast<float>(points);
        return V(c.x + std::cos(angle) * (rx + grow), c.y + std::sin(angle) * (ry + grow));
    };
    StackedShadow(dl, points, ring, step, alpha * 0.09f, static_cast<const NoHole*>(nullptr));
}

void Ellipse(ImDrawList& dl, ImVec2 a, ImVec2 b, ImU32 col) {
    ImVec2 c = V((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
    auto pts = EllipsePoints(c, (b.x - a.x) * 0.5f, (b.y - a.y) * 0.5f, 0.0f, 2.0f * Mathf::kPi);
    pts.pop_back();
    dl.AddConvexPolyFilled(pts.data(), static_cast<int>(pts.size()), col);
}

// An icon drawn in a square box; unit coordinates span -0.5..0.5 with y down.
struct IconBox {
    ImVec2 c;
    float s;
    ImVec2 P(float x, float y) const { return V(c.x + x * s, c.y + y * s); }
};

void RoundedBox(ImDrawList& dl, const IconBox& b, float x0, float y0, float x1, float y1, float r,
                ImU32 col) {
    dl.AddRectFilled(b.P(x0, y0), b.P(x1, y1), col, r * b.s);
}

void Arrow(ImDrawList& dl, const IconBox& b, float angle, ImU32 col) {
    // Drawn pointing right, then turned; shaft and head are one outline so no seam shows where they meet.
    const float ca = std::cos(angle), sa = std::sin(angle);
    auto R = [&](float x, float y) { return b.P(x * ca - y * sa, x * sa + y * ca); };
    const std::vector<ImVec2> rim = {R(-0.42f, -0.14f), R(0.0f, -0.14f), R(0.0f, -0.4f),  R(0.46f, 0.0f),
                                     R(0.0f, 0.4f),     R(0.0f, 0.14f),  R(-0.42f, 0.14f)};
    FillFan(dl, R(0.05f, 0.0f), rim, true, col, true);
}

void Star(ImDrawList& dl, const IconBox& b, ImU32 col) {
    std::vector<ImVec2> rim;
    for (int i = 0; i < 10; ++i) {
        float r = (i % 2 == 0) ? 0.5f : 0.2f;
        float a = -Mathf::kPi * 0.5f + static_cast<float>(i) * Mathf::kPi / 5.0f;
        rim.push_back(b.P(std::cos(a) * r, std::sin(a) * r + 0.04f));
    }
    FillFan(dl, b.P(0.0f, 0.04f), rim, true, col, true);
}

void Lock(ImDrawList& dl, const IconBox& b, Color color) {
    const ImU32 col = ToU32(color);
    dl.PathLineTo(b.P(-0.21f, 0.02f));
    dl.PathArcTo(b.P(0.0f, -0.14f), 0.21f * b.s, Mathf::kPi, 2.0f * Mathf::kPi);
    dl.PathLineTo(b.P(0.21f, 0.02f));
    dl.PathStroke(col, 0, 0.1f * b.s);
    RoundedBox(dl, b, -0.33f, -0.02f, 0.33f, 0.46f, 0.07f, col);
    const ImU32 hole = ToU32(Darker(color, 0.35f));
    dl.AddCircleFilled(b.P(0.0f, 0.16f), 0.065f * b.s, hole);
    RoundedBox(dl, b, -0.028f, 0.16f, 0.028f, 0.32f, 0.02f, hole);
}

void Restart(ImDrawList& dl, const IconBox& b, ImU32 col) {
    const float a0 = -0.35f * Mathf::kPi, a1 = 1.25f * Mathf::kPi, r = 0.3f;
    dl.PathArcTo(b.c, r * b.s, a0, a1);
    dl.PathStroke(col, 0, 0.11f * b.s);
    // Arrow head at the end of the arc, along its direction of travel.
    ImVec2 e = b.P(std::cos(a1) * r, std::sin(a1) * r);
    ImVec2 t = V(-std::sin(a1), std::cos(a1));
    ImVec2 n = V(std::cos(a1), std::sin(a1));
    const float h = 0.2f * b.s, w = 0.16f * b.s;
    FillConvex(
        dl,
        {V(e.x + t.x * h, e.y + t.y * h), V(e.x + n.x * w, e.y + n.y * w), V(e.x - n.x * w, e.y - n.y * w)},
        col);
}

// Eight teeth around a ring, the hole in the middle showing what is behind.
void Gear(ImDrawList& dl, const IconBox& b, ImU32 col) {
    constexpr int kTeeth = 8;
    for (int i = 0; i < kTeeth; ++i) {
        const float a = static_cast<float>(i) * 2.0f * Mathf::kPi / kTeeth;
        const float ca = std::cos(a), sa = std::sin(a);
        auto R = [&](float x, float y) { return b.P(x * ca - y * sa, x * sa + y * ca); };
        FillConvex(dl, {R(0.28f, -0.09f), R(0.48f, -0.07f), R(0.48f, 0.07f), R(0.28f, 0.09f)}, col);
    }
    dl.PathArcTo(b.c, 0.25f * b.s, 0.0f, 2.0f * Mathf::kPi, 40);
    dl.PathStroke(col, ImDrawFlags_Closed, 0.16f * b.s);
}

// A dial with its hands at ten past ten: time that is still there.
void Clock(ImDrawList& dl, const IconBox& b, ImU32 col) {
    dl.AddCircle(b.c, 0.4f * b.s, col, 40, 0.1f * b.s);
    dl.AddLine(b.c, b.P(0.0f, -0.27f), col, 0.09f * b.s);
    dl.AddLine(b.c, b.P(0.19f, 0.1f), col, 0.09f * b.s);
    dl.AddCircleFilled(b.c, 0.07f * b.s, col);
}

// Two glass bulbs, all the sand run to the bottom: the time is up.
void Hourglass(ImDrawList& dl, const IconBox& b, ImU32 col) {
    RoundedBox(dl, b, -0.32f, -0.46f, 0.32f, -0.38f, 0.02f, col);
    RoundedBox(dl, b, -0.32f, 0.38f, 0.32f, 0.46f, 0.02f, col);
    const ImVec2 glass[] = {b.P(-0.24f, -0.38f), b.P(0.24f, -0.38f), b.P(-0.24f, 0.38f), b.P(0.24f, 0.38f),
                            b.P(-0.24f, -0.38f)};
    dl.AddPolyline(glass, 5, col, 0, 0.07f * b.s);
    FillConvex(dl, {b.P(0.0f, 0.12f), b.P(0.2f, 0.36f), b.P(-0.2f, 0.36f)}, col);
}

void Icon(ImDrawList& dl, UiSprite sprite, const IconBox& b, Color color) {
    const ImU32 col = ToU32(color);
    switch (sprite) {
        case UiSprite::ArrowRight:
            Arrow(dl, b, 0.0f, col);
            break;
        case UiSprite::ArrowDown:
            Arrow(dl, b, Mathf::kPi * 0.5f, col);
            break;
        case UiSprite::ArrowLeft:
            Arrow(dl, b, Mathf::kPi, col);
            break;
        case UiSprite::ArrowUp:
            Arrow(dl, b, -Mathf::kPi * 0.5f, col);
            break;
        case UiSprite::Star:
            Star(dl, b, col);
            break;
        case UiSprite::Lock:
            Lock(dl, b, color);
            break;
        case UiSprite::Check: {
            ImVec2 pts[] = {b.P(-0.34f, 0.02f), b.P(-0.1f, 0.27f), b.P(0.37f, -0.27f)};
            dl.AddPolyline(pts, 3, col, 0, 0.15f * b.s);
            break;
        }
        case UiSprite::Cross:
            dl.AddLine(b.P(-0.3f, -0.3f), b.P(0.3f, 0.3f), col, 0.14f * b.s);
            dl.AddLine(b.P(0.3f, -0.3f), b.P(-0.3f, 0.3f), col, 0.14f * b.s);
            break;
        case UiSprite::Play:
            FillConvex(dl, {b.P(-0.24f, -0.36f), b.P(0.38f, 0.0f), b.P(-0.24f, 0.36f)}, col);
            break;
        case UiSprite::Pause:
            RoundedBox(dl, b, -0.29f, -0.35f, -0.08f, 0.35f, 0.04f, col);
            RoundedBox(dl, b, 0.08f, -0.35f, 0.29f, 0.35f, 0.04f, col);
            break;
        case UiSprite::Home:
            FillConvex(dl, {b.P(-0.48f, 0.02f), b.P(0.0f, -0.44f), b.P(0.48f, 0.02f)}, col);
            RoundedBox(dl, b, -0.32f, -0.02f, 0.32f, 0.44f, 0.03f, col);
            RoundedBox(dl, b, -0.09f, 0.16f, 0.09f, 0.44f, 0.02f, ToU32(Darker(color, 0.35f)));
            break;
        case UiSprite::Restart:
            Restart(dl, b, col);
            break;
        case UiSprite::Camera:
            RoundedBox(dl, b, -0.17f, -0.34f, 0.17f, -0.16f, 0.04f, col);
            RoundedBox(dl, b, -0.46f, -0.22f, 0.46f, 0.36f, 0.09f, col);
            dl.AddCircleFilled(b.P(0.0f, 0.07f), 0.19f * b.s, ToU32(Darker(color, 0.35f)));
            dl.AddCircleFilled(b.P(0.0f, 0.07f), 0.11f * b.s, col);
            break;
        case UiSprite::Coin:
            dl.AddCircleFilled(b.c, 0.46f * b.s, col);
            dl.AddCircle(b.c, 0.34f * b.s, ToU32(Darker(color, 0.7f)), 0, 0.06f * b.s);
            break;
        case UiSprite::Gear:
            Gear(dl, b, col);
            break;
        case UiSprite::Clock:
            Clock(dl, b, col);
            break;
        case UiSprite::Hourglass:
            Hourglass(dl, b, col);
            break;
        default:
            break;
    }
}

// ============================================================================ fills

// The part of [a, b] a horizontal or vertical fill shows.
void FilledPart(const UiImage& img, ImVec2& a, ImVec2& b) {
    const float f = img.fillAmount();
    if (img.fillMethod == FillMethod::Horizontal) {
        float w = (b.x - a.x) * f;
        if (img.fillOrigin == 1)
            a.x = b.x - w;
        else
            b.x = a.x + w;
    } else if (img.fillMethod == FillMethod::Vertical) {
        float h = (b.y - a.y) * f;
        if (img.fillOrigin == 1)
            b.y = a.y + h;  // from the top
        else
            a.y = b.y - h;  // from the bottom (screen y grows downward)
    }
}

// Start and end of a radial fill, as angles with y down (0 right, pi/2 bottom); clockwise on screen is
// increasing angle.
void RadialRange(const UiImage& img, float& a0, float& a1) {
    static constexpr float kOrigins[] = {0.5f, 0.0f, -0.5f, 1.0f};  // bottom, right, top, left (x pi)
    const int o = ((img.fillOrigin % 4) + 4) % 4;
    a0 = kOrigins[o] * Mathf::kPi;
    const float sweep = img.fillAmount() * 2.0f * Mathf::kPi;
    a1 = img.fillClockwise ? a0 + sweep : a0 - sweep;
}

// A pie cut from the rectangle [a, b] around its centre (a loading dial on a plain or rounded image).
void RectPie(ImDrawList& dl, ImVec2 a, ImVec2 b, float a0, float a1, ImU32 col) {
    const ImVec2 c = V((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
    const float hw = (b.x - a.x) * 0.5f, hh = (b.y - a.y) * 0.5f;
    if (hw <= 0.0f || hh <= 0.0f) return;
    std::vector<float> angles;
    const int steps = std::max(8, static_cast<int>(std::fabs(a1 - a0) / (2.0f * Mathf::kPi) * 96.0f));
    for (int i = 0; i <= steps; ++i)
        angles.push_back(a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(steps));
    // Hit the corners exactly so the pie keeps the rectangle's square corners.
    const float lo = std::min(a0, a1), hi = std::max(a0, a1);
    const float corner = std::atan2(hh, hw);
    for (int turn = -2; turn <= 2; ++turn)
        for (float k : {corner, Mathf::kPi - corner, Mathf::kPi + corner, 2.0f * Mathf::kPi - corner}) {
            float ang = k + static_cast<float>(turn) * 2.0f * Mathf::kPi;
            if (ang > lo && ang < hi) angles.push_back(ang);
        }
    std::sort(angles.begin(), angles.end());
    std::vector<ImVec2> rim;
    for (float ang : angles) {
        float dx = std::cos(ang), dy = std::sin(ang);
        float t = std::min(std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : FLT_MAX,
                           std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : FLT_MAX);
        rim.push_back(V(c.x + dx * t, c.y + dy * t));
    }
    FillFan(dl, c, rim, false, col, false);
}

void PaintImage(ImDrawList& dl, const UiImage& img, ImVec2 a, ImVec2 b, float scale, Color color) {
    const float fill = img.fillAmount();
    if (fill <= 0.0f || b.x <= a.x || b.y <= a.y) return;
    const ImU32 col = ToU32(color);
    const bool partial = fill < 1.0f;
    const bool radial = partial && img.fillMethod == FillMethod::Radial360;
    float a0 = 0.0f, a1 = 0.0f;
    if (radial) RadialRange(img, a0, a1);

    switch (img.sprite) {
        case UiSprite::None:
        case UiSprite::RoundedRect: {
            float rounding = img.sprite == UiSprite::RoundedRect ? img.cornerRadius * scale : 0.0f;
            rounding = std::max(0.0f, std::min(rounding, std::min(b.x - a.x, b.y - a.y) * 0.5f));
            // An opaque, whole rectangle hides most of its own shadow.
            const bool covered = !partial && (col >> IM_COL32_A_SHIFT & 0xFF) == 0xFF;
            if (img.shadow) SoftShadow(dl, a, b, rounding, scale, color.a, covered);
            if (radial) {
                RectPie(dl, a, b, a0, a1, col);
                return;
            }
            if (partial) FilledPart(img, a, b);
            if (b.x - a.x < 0.5f || b.y - a.y < 0.5f) return;
            rounding = std::min(rounding, std::min(b.x - a.x, b.y - a.y) * 0.5f);
            dl.AddRectFilled(a, b, col, rounding);
            return;
        }
        case UiSprite::Circle: {
            if (img.shadow) EllipseShadow(dl, a, b, scale, color.a);
            if (radial) {
                ImVec2 c = V((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
                auto rim = EllipsePoints(c, (b.x - a.x) * 0.5f, (b.y - a.y) * 0.5f, a0, a1);
                FillFan(dl, c, rim, false, col, false);
                dl.AddPolyline(rim.data(), static_cast<int>(rim.size()), col, 0, 1.0f);
                return;
            }
            if (partial) {
                ImVec2 ca = a, cb = b;
                FilledPart(img, ca, cb);
                dl.PushClipRect(ca, cb, true);
                Ellipse(dl, a, b, col);
                dl.PopClipRect();
                return;
            }
            Ellipse(dl, a, b, col);
            return;
        }
        case UiSprite::Ring: {
            ImVec2 c = V((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
            float t = std::max(1.0f, img.thickness * scale);
            float r = std::max(0.5f, std::min(b.x - a.x, b.y - a.y) * 0.5f - t * 0.5f);
            if (!partial) {
                dl.AddCircle(c, r, col, 0, t);
            } else if (radial) {
                dl.PathArcTo(c, r, a0, a1);
                dl.PathStroke(col, 0, t);
            } else {
                ImVec2 ca = a, cb = b;
                FilledPart(img, ca, cb);
                dl.PushClipRect(ca, cb, true);
                dl.AddCircle(c, r, col, 0, t);
                dl.PopClipRect();
            }
            return;
        }
        default:
            break;
    }

    // Icons keep their aspect: the largest square centred in the rectangle.
    IconBox box{V((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f), std::min(b.x - a.x, b.y - a.y)};
    ImVec2 ca = a, cb = b;
    if (partial && !radial) FilledPart(img, ca, cb);
    if (partial) dl.PushClipRect(ca, cb, true);
    if (img.shadow) {
        IconBox under{V(box.c.x, box.c.y + 2.5f * scale), box.s};
        Icon(dl, img.sprite, under, {0.0f, 0.0f, 0.0f, color.a * 0.3f});
    }
    Icon(dl, img.sprite, box, color);
    if (partial) dl.PopClipRect();
}

// The bar of a slider without a fill rectangle of its own: a rounded strip inset in the slider's rectangle.
void PaintSliderBar(ImDrawList& dl, const Slider& s, ImVec2 a, ImVec2 b, float scale, Color tint) {
    const float n = s.normalizedValue();
    if (n <= 0.0f) return;
    const float inset = std::max(1.0f, 3.0f * scale);
    a = V(a.x + inset, a.y + inset);
    b = V(b.x - inset, b.y - inset);
    if (b.x <= a.x || b.y <= a.y) return;
    switch (s.direction) {
        case SliderDirection::LeftToRight:
            b.x = a.x + (b.x - a.x) * n;
            break;
        case SliderDirection::RightToLeft:
            a.x = b.x - (b.x - a.x) * n;
            break;
        case SliderDirection::BottomToTop:
            a.y = b.y - (b.y - a.y) * n;
            break;
        case SliderDirection::TopToBottom:
            b.y = a.y + (b.y - a.y) * n;
            break;
    }
    const float rounding = std::min(b.x - a.x, b.y - a.y) * 0.5f;
    dl.AddRectFilled(a, b, ToU32(s.fillColor * tint), rounding);
}

}  // namespace

// ============================================================================ text

void UiPainter::LoadFonts(ImFontAtlas& atlas) {
    // Latin-1, dashes and quotes, the euro, arrows and check marks: what the game's texts use.
    static const ImWchar kRanges[] = {0x0020, 0x00FF, 0x2010, 0x2026, 0x20AC, 0x20AC,
                                      0x2190, 0x2193, 0x2713, 0x2717, 0};
    regular_.clear();
    bold_.clear();
    const bool haveRegular = std::filesystem::exists(kRegularFace);
    const bool haveBold = std::filesystem::exists(kBoldFace);
    if (!haveRegular)
        Log::Warning(std::string("UI font ") + kRegularFace + " not found; using ImGui's built-in face");
    for (float size : kFaceSizes) {
        ImFontConfig cfg;
        // Small faces gain from horizontal oversampling; large ones have pixels enough of their own.
        cfg.OversampleH = size <= 24.0f ? 2 : 1;
        cfg.OversampleV = 1;
        cfg.PixelSnapH = false;
        ImFont* r = haveRegular ? atlas.AddFontFromFileTTF(kRegularFace, size, &cfg, kRanges) : nullptr;
        ImFont* bf = haveBold ? atlas.AddFontFromFileTTF(kBoldFace, size, &cfg, kRanges) : nullptr;
        if (r) regular_.push_back({size, r});
        if (bf) bold_.push_back({size, bf});
    }
    if (regular_.empty()) regular_.push_back({13.0f, atlas.AddFontDefault()});
}

ImFont* UiPainter::FontFor(float pixels, bool bold) const {
    const std::vector<Face>& faces = (bold && !bold_.empty()) ? bold_ : regular_;
    if (faces.empty()) return ImGui::GetFont();
    for (const Face& f : faces)
        if (f.size >= pixels) return f.font;
    return faces.back().font;
}

void UiPainter::PaintText(ImDrawList& dl, const Text& text, Vec2 min, Vec2 max, float scale,
                          Color color) const {
    if (text.text.empty() || color.a <= 0.0f) return;
    const float px = text.fontSize * scale;
    if (!(px >= 1.0f)) return;
    ImFont* font = FontFor(px, text.bold);
    const float width = max.x - min.x;
    const float wrapWidth = text.wrap && width > 0.0f ? width : FLT_MAX;

    // Break into lines: at '\n', and at spaces where a line would overflow the rectangle.
    struct Line {
        const char* begin;
        const char* end;
        float width;
    };
    std::vector<Line> lines;
    const char* s = text.text.c_str();
    const char* end = s + text.text.size();
    while (s <= end) {
        const char* nl = std::find(s, end, '\n');
        const char* p = s;
        do {
            const char* cut = nl;
            if (wrapWidth < FLT_MAX) {
                cut = font->CalcWordWrapPositionA(px / font->FontSize, p, nl, wrapWidth);
                if (cut == p && p < nl) ++cut;  // a single glyph wider than the box still takes a line
            }
            const char* lineEnd = cut;
            while (lineEnd > p && lineEnd[-1] == ' ') --lineEnd;
            lines.push_back({p, lineEnd, font->CalcTextSizeA(px, FLT_MAX, 0.0f, p, lineEnd).x});
            p = cut;
            while (p < nl && *p == ' ') ++p;
        } while (p < nl);
        s = nl + 1;
    }

    const float lineHeight = px * 1.12f;
    const float total = lineHeight * static_cast<float>(lines.size() - 1) + px;
    const int a = static_cast<int>(text.alignment);
    const int row = a / 3, column = a % 3;  // 0 upper/left, 1 middle/centre, 2 lower/right
    float y = row == 0 ? min.y : (row == 1 ? (min.y + max.y - total) * 0.5f : max.y - total);
    const ImU32 col = ToU32(color);
    const ImU32 shadow = ToU32({0.0f, 0.0f, 0.0f, color.a * 0.45f});
    const float drop = std::max(1.0f, px / 22.0f);
    for (const Line& line : lines) {
        float x =
            column == 0 ? min.x : (column == 1 ? (min.x + max.x - line.width) * 0.5f : max.x - line.width);
        if (line.end > line.begin) {
            if (text.shadow) dl.AddText(font, px, V(x + drop, y + drop), shadow, line.begin, line.end);
            dl.AddText(font, px, V(x, y), col, line.begin, line.end);
        }
        y += lineHeight;
    }
}

// ============================================================================ nodes

void UiPainter::Paint(ImDrawList& dl, const std::vector<UiNode>& nodes, Vec2 screenSize) const {
    for (const UiNode& n : nodes)
        if (n.parent >= 0) PaintNode(dl, n, screenSize);
}

void UiPainter::PaintNode(ImDrawList& dl, const UiNode& node, Vec2 screenSize) const {
    const GameObject& o = *node.object;
    const float s = node.pixelScale();
    if (!(s > 1e-6f)) return;
    UiRect clip = Intersect(node.clip, {0.0f, 0.0f, screenSize.x, screenSize.y});
    if (clip.width <= 0.0f || clip.height <= 0.0f) return;

    Color tint = Color::White();
    for (Selectable* sel : o.GetComponents<Selectable>())
        if (sel->enabled()) {
            tint = sel->tint();
            break;
        }

    // Upright frame at the pivot, one canvas unit = s pixels; the node's own map is applied afterwards.
    const Vec2 pivot = node.toScreen.Apply({0.0f, 0.0f});
    const Vec2 lo{pivot.x + node.localMin.x * s, pivot.y - node.localMax.y * s};
    const Vec2 hi{pivot.x + node.localMax.x * s, pivot.y - node.localMin.y * s};
    const UiAffine& m = node.toScreen;
    const float la = m.a / s, lb = m.b / s, lc = -m.c / s, ld = -m.d / s;
    const bool mapped = std::fabs(la - 1.0f) > 1e-4f || std::fabs(lb) > 1e-4f || std::fabs(lc) > 1e-4f ||
                        std::fabs(ld - 1.0f) > 1e-4f;

    dl.PushClipRect(V(clip.x, clip.y), V(clip.xMax(), clip.yMax()), false);
    const int firstVertex = dl.VtxBuffer.Size;
    for (const auto& c : o.components()) {
        if (c->IsRemoved() || !c->enabled()) continue;
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (!g || !g->shownByToggle()) continue;
        const Color color = g->color * tint;
        if (color.a <= 0.0f) continue;
        if (auto* img = dynamic_cast<UiImage*>(g))
            PaintImage(dl, *img, V(lo.x, lo.y), V(hi.x, hi.y), s, color);
        else if (auto* text = dynamic_cast<Text*>(g))
            PaintText(dl, *text, lo, hi, s, color);
    }
    for (Slider* slider : o.GetComponents<Slider>())
        if (slider->enabled() && !slider->fillRect)
            PaintSliderBar(dl, *slider, V(lo.x, lo.y), V(hi.x, hi.y), s, tint);
    if (mapped) {
        for (int i = firstVertex; i < dl.VtxBuffer.Size; ++i) {
            ImVec2& p = dl.VtxBuffer[i].pos;
            const float dx = p.x - pivot.x, dy = p.y - pivot.y;
            p = V(pivot.x + la * dx + lc * dy, pivot.y + lb * dx + ld * dy);
        }
    }
    dl.PopClipRect();
}

}  // namespace hh
