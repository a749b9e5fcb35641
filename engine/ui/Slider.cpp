/*
 * Keeps a number inside a range and mirrors it in the anchors of the fill and handle rectangles.
 * Every setter ends in Set, which constrains the value, updates the visuals and then notifies.
 * Reads constrain again, because the range fields are public and may change after the value was
 * stored.
 */
#include "engine/ui/Slider.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/Describer.h"
#include "engine/math/Mathf.h"

namespace hh {

float Slider::lowest() const {
    return std::fmin(minValue, maxValue);
}
float Slider::highest() const {
    return std::fmax(minValue, maxValue);
}

float Slider::Constrain(float v) const {
    const float lo = lowest(), hi = highest();
    float c = Mathf::Clamp(v, lo, hi);
    if (!wholeNumbers) return c;
    // Rounding half to even, like the engine's own rounding, then back inside the range; a range holding no
    // whole number keeps the clamped value.
    float r = std::nearbyint(c);
    // With a range of 1.2..3.7, 1.2 rounds to 1 and is raised to 2, while 3.7 rounds to 4 and is
    // lowered to 3. With 1.2..1.8, 1.5 finds no whole number and stays 1.5.
    if (r < lo) r = std::ceil(lo);
    if (r > hi) r = std::floor(hi);
    return (r >= lo && r <= hi) ? r : c;
}

float Slider::value() const {
    // A stored value that is not a number reads as the lower end.
    return std::isnan(value_) ? Constrain(lowest()) : Constrain(value_);
}

bool Slider::Set(float v, bool notify) {
    if (std::isnan(v)) {
        Log::Warning("Slider on '" + (attached() ? gameObject().Path() : std::string("(detached)")) +
                     "': value is not a number; kept " + std::to_string(value()));
        return false;
    }
    const float before = value();
    value_ = Constrain(v);
    UpdateVisuals();
    // The visuals are already refreshed, so an unchanged or silent set still redraws the bar after
    // a range change.
    if (!notify || value_ == before) return false;
    // Copied because a callback may set the slider again; each listener of this change gets the
    // same number.
    const float now = value_;
    for (const OperationBinding& b : onValueChanged) b.Invoke(static_cast<double>(now));
    for (auto& fn : valueChanged.Snapshot()) fn(now);
    return true;
}

void Slider::SetValue(float v) {
    Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

float Slider::normalizedValue() const {
    float lo = lowest(), hi = highest();
    return hi > lo ? (value() - lo) / (hi - lo) : 0.0f;
}

float Slider::ValueAt(float normalized) const {
    return Constrain(Mathf::Lerp(lowest(), highest(), normalized));
}

void Slider::SetNormalizedValue(float n) {
    SetValue(ValueAt(n));
}

void Slider::UpdateVisuals() {
    const float n = normalizedValue();
    const bool vertical =
        direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    const bool reversed =
        direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    auto axis = [vertical](Vec2& v) -> float& { return vertical ? v.y : v.x; };
    if (RectTransform* fill = fillRect.get()) {
        // Only the anchors along the bar's direction change. At n = 0.25 a reversed bar fills
        // 0.75..1 with its handle at 0.75; a forward one fills 0..0.25.
        axis(fill->anchorMin) = reversed ? 1.0f - n : 0.0f;
        axis(fill->anchorMax) = reversed ? 1.0f : n;
    }
    if (RectTransform* handle = handleRect.get()) {
        axis(handle->anchorMin) = reversed ? 1.0f - n : n;
        axis(handle->anchorMax) = reversed ? 1.0f - n : n;
    }
}

void Slider::describe(Describer<Slider>& d) {
    d.base<Selectable>();
    d.field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .field("value", &Slider::value_)
        .field("direction", &Slider::direction)
        .field("fillRect", &Slider::fillRect)
        .field("handleRect", &Slider::handleRect)
        .field("fillColor", &Slider::fillColor)
        .field("onValueChanged", &Slider::onValueChanged);
    d.operation("SetValue", &Slider::SetValue);
}

}  // namespace hh
