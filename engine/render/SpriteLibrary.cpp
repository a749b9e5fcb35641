/*
 * Makes white pictures from distance formulas on first request and keeps them in memory. A static
 * table maps each picture name to a function giving the signed distance from a point to the
 * shape's edge; drawing samples it at each pixel centre and turns the distance into alpha.
 * Requests go through a cache behind a mutex, and unknown names share the square's entry.
 */
#include "engine/render/SpriteLibrary.h"

#include <cmath>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "engine/core/Log.h"

namespace hh {

namespace {

// Signed distance to each shape in a [-1, 1] square (negative inside).
using Shape = std::function<float(float x, float y)>;

// hx and hy are half sizes. The last term is the inside part: minus the distance to the nearest
// side. Subtracting a radius from the result rounds the corners, so half size 0.72 with radius
// 0.25 reaches 0.97 along each axis.
float Box(float x, float y, float hx, float hy) {
    float dx = std::fabs(x) - hx, dy = std::fabs(y) - hy;
    float ox = std::max(dx, 0.0f), oy = std::max(dy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(dx, dy), 0.0f);
}

// Unsigned distance to a line segment, whose ends must differ because its squared length divides.
// Subtracting a half-width from the result gives a stroke with round ends.
float Segment(float x, float y, float ax, float ay, float bx, float by) {
    float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    float t = Mathf::Clamp01((px * dx + py * dy) / (dx * dx + dy * dy));
    float qx = px - dx * t, qy = py - dy * t;
    return std::sqrt(qx * qx + qy * qy);
}

// Signed distance to a simple polygon (either winding): even-odd inside test, nearest edge for the distance.
float Polygon(float x, float y, const std::vector<std::pair<float, float>>& p) {
    float d = 1e9f;
    bool inside = false;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        auto [ax, ay] = p[i];
        auto [bx, by] = p[j];
        d = std::min(d, Segment(x, y, ax, ay, bx, by));
        // Only an edge whose ends lie on different sides of y can flip the test, which also skips
        // horizontal edges, where by - ay would be zero.
        if ((ay > y) != (by > y) && x < (bx - ax) * (y - ay) / (by - ay) + ax) inside = !inside;
    }
    return inside ? -d : d;
}

float Star(float x, float y) {
    const float outer = 0.95f, inner = 0.40f;
    std::vector<std::pair<float, float>> outline;
    for (int k = 0; k < 10; ++k) {
        float a = Mathf::kPi * 0.5f + static_cast<float>(k) * Mathf::kPi / 5.0f;
        float r = k % 2 == 0 ? outer : inner;
        outline.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return Polygon(x, y, outline);
}

const std::map<std::string, Shape, std::less<>>& Shapes() {
    static const std::map<std::string, Shape, std::less<>> shapes = {
        {"square", [](float x, float y) { return Box(x, y, 1.0f, 1.0f); }},
        {"circle", [](float x, float y) { return std::sqrt(x * x + y * y) - 0.95f; }},
        {"ring", [](float x, float y) { return std::fabs(std::sqrt(x * x + y * y) - 0.78f) - 0.17f; }},
        {"softcircle", [](float x, float y) { return std::sqrt(x * x + y * y) - 1.0f; }},
        {"roundrect", [](float x, float y) { return Box(x, y, 0.72f, 0.72f) - 0.25f; }},
        {"arrow",
         [](float x, float y) {
             float head = Polygon(x, y, {{-0.9f, 0.05f}, {0.9f, 0.05f}, {0.0f, 0.95f}});
             // The shaft spans y from -0.92 to 0.08, so it overlaps the head's base at 0.05 and
             // leaves no gap.
             float shaft = Box(x, y + 0.42f, 0.32f, 0.5f);
             return std::min(head, shaft);
         }},
        {"chevron",
         [](float x, float y) {
             return std::min(Segment(x, y, -0.75f, -0.35f, 0.0f, 0.4f),
                             Segment(x, y, 0.0f, 0.4f, 0.75f, -0.35f)) -
                    0.2f;
         }},
        {"star", Star},
        {"cross",
         [](float x, float y) {
             return std::min(Segment(x, y, -0.7f, -0.7f, 0.7f, 0.7f),
                             Segment(x, y, -0.7f, 0.7f, 0.7f, -0.7f)) -
                    0.18f;
         }},
        {"check",
         [](float x, float y) {
             return std::min(Segment(x, y, -0.75f, 0.0f, -0.2f, -0.6f),
                             Segment(x, y, -0.2f, -0.6f, 0.8f, 0.6f)) -
                    0.17f;
         }},
    };
    return shapes;
}

Image Draw(const std::string& name, const Shape& shape) {
    const int n = SpriteLibrary::kSize;
    Image img(n, n);
    const float pixel = 2.0f / n;
    // The blob shadow fades over its whole radius; the others get an antialiased edge one pixel wide.
    const bool soft = name == "softcircle";
    for (int py = 0; py < n; ++py)
        for (int px = 0; px < n; ++px) {
            float x = (px + 0.5f) * pixel - 1.0f;
            float y = 1.0f - (py + 0.5f) * pixel;  // image rows run from the top
            float d = shape(x, y);
            // With pixel = 2/128, a point on the edge (d = 0) gets alpha 0.5, and half a pixel
            // further in or out gives 1 or 0. The square's outermost pixel centres have d =
            // -1/128, so it is opaque right up to the border. The soft disc follows a smoothstep:
            // d = -0.5 gives 0.25 * 2 = 0.5.
            float a = soft ? Mathf::Clamp01(-d) * Mathf::Clamp01(-d) * (3.0f - 2.0f * Mathf::Clamp01(-d))
                           : Mathf::Clamp01(0.5f - d / pixel);
            img.Set(px, py, Color(1, 1, 1, a));
        }
    return img;
}

}  // namespace

bool SpriteLibrary::Has(std::string_view name) {
    return name.empty() || Shapes().count(name) > 0;
}

const std::vector<std::string_view>& SpriteLibrary::Names() {
    // The views point into the keys of the static shape table, which does not change once built,
    // so they stay valid. The names come in the map's sorted order.
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> v;
        for (const auto& [name, shape] : Shapes()) v.push_back(name);
        return v;
    }();
    return names;
}

const Image& SpriteLibrary::Get(std::string_view name) {
    static std::mutex mutex;
    static std::map<std::string, Image, std::less<>> cache;
    // Held while drawing too, so two threads cannot draw the same picture twice. The returned
    // reference stays good after the lock goes, because map entries do not move and none is
    // erased.
    std::lock_guard lock(mutex);
    std::string key(name.empty() ? "square" : name);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    auto shape = Shapes().find(key);
    if (shape == Shapes().end()) {
        Log::WarningOnce("sprite:" + key,
                         "sprite \"" + key + "\" is not a known picture; drawing a plain square");
        key = "square";
        // The square may already be cached under its own name, so look again before drawing it.
        if (auto it = cache.find(key); it != cache.end()) return it->second;
        shape = Shapes().find(key);
    }
    return cache.emplace(key, Draw(key, shape->second)).first->second;
}

}  // namespace hh
