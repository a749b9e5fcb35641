#include "game/menus/ScrollListMagnifier.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/data/Describer.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

namespace hh {

namespace {

// Buttons this far from the marker get a scale that ignores their current one: a blend from full size
// toward (-1, -1) at this rate.
constexpr float kFarRate = 15.0f;
constexpr float kMiddleShrink = 0.5f;

}  // namespace

void ScrollListMagnifier::describe(Describer<ScrollListMagnifier>& d) {
    d.field("btn", &ScrollListMagnifier::btn)
        .field("center", &ScrollListMagnifier::center)
        .field("width", &ScrollListMagnifier::width)
        .field("Height", &ScrollListMagnifier::Height)
        .field("speed", &ScrollListMagnifier::speed);
}

void ScrollListMagnifier::Start() {
    distance.assign(btn.size(), 0.0f);
}

Vec2 ScrollListMagnifier::StepScale(float d, Vec2 old, float w, float h, float rate, float step) {
    const Vec2 full{w, h};
    // The bands are lopsided on purpose: d is positive for a button left of the marker.
    if (d >= -0.5f && d < 1.5f) return Vec2::Lerp(old, full, step * rate);
    if ((d > -2.5f && d < -0.5f) || (d > 1.5f && d < 2.5f))
        return Vec2::Lerp(old, Vec2{w - kMiddleShrink, h - kMiddleShrink}, step * rate);
    return Vec2::Lerp(full, Vec2{-1.0f, -1.0f}, step * kFarRate);
}

void ScrollListMagnifier::FixedUpdate() {
    if (distance.size() != btn.size()) distance.assign(btn.size(), 0.0f);
    const float step = Time::DeltaTime();
    const float centerX = center->transform().position().x;
    for (size_t i = 0; i < btn.size(); ++i) {
        Button* b = btn[i].get();
        if (!b) continue;  // a button removed from the list's scene: nothing to scale
        Transform& t = b->transform();
        oldSize = Vec2{t.localScale().x, t.localScale().y};
        userSize = Vec2{width, Height};
        const float d = centerX - t.position().x;
        distance[i] = d;
        const Vec2 next = StepScale(d, oldSize, userSize.x, userSize.y, speed, step);
        t.SetLocalScale(Vec3{next.x, next.y, 0.0f});
    }
}

}  // namespace hh
