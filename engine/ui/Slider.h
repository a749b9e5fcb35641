#pragma once
// A bar with a value between minValue and maxValue (a loading bar, a stat bar). The value is always kept
// inside the range and, with wholeNumbers, rounded. The fill rectangle's anchors follow the value along the
// bar's direction and the handle sits at the value, so a bar is drawn by its children.
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/data/FieldCodec.h"
#include "engine/data/OperationBinding.h"
#include "engine/math/Color.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace hh {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

template <>
struct EnumNames<SliderDirection> {
    static constexpr std::pair<SliderDirection, const char*> kValues[] = {
        {SliderDirection::LeftToRight, "LeftToRight"},
        {SliderDirection::RightToLeft, "RightToLeft"},
        {SliderDirection::BottomToTop, "BottomToTop"},
        {SliderDirection::TopToBottom, "TopToBottom"},
    };
};

class Slider : public Selectable {
    HH_COMPONENT(Slider)
  public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    // Without a fill rectangle the slider draws its own bar over its graphic, in this colour.
    Color fillColor{1.0f, 0.76f, 0.16f, 1.0f};
    // Called with the new value whenever it changes (bindings first, then code listeners), at once.
    std::vector<OperationBinding> onValueChanged;
    UiEvent<float> valueChanged;

    float value() const;
    // Clamps (and rounds with wholeNumbers); notifies when the kept value differs from the previous one. A
    // value that is not a number is refused with one logged line.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    // 0..1 along the range (0 when the range is empty).
    float normalizedValue() const;
    void SetNormalizedValue(float n);
    // The range's ends in order, whatever order the scene gave them.
    float lowest() const;
    float highest() const;
    // Places the fill and handle rectangles for the current value.
    void UpdateVisuals();
    // The value a pointer at `normalized` (0..1 along the bar's direction) selects.
    float ValueAt(float normalized) const;

    void OnEnable() override { UpdateVisuals(); }

    static void describe(Describer<Slider>& d);

  private:
    float Constrain(float v) const;
    bool Set(float v, bool notify);

    float value_ = 0.0f;
};

}  // namespace hh
