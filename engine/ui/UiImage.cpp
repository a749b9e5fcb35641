/*
 * Guards an image's fill amount on both ways in: code passes through SetFillAmount, while
 * described data sets fillAmount_ directly, so the getter clamps as well.
 */
#include "engine/ui/UiImage.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/Describer.h"
#include "engine/math/Mathf.h"

namespace hh {

// A stored value that is not a number reads as 0.
float UiImage::fillAmount() const {
    return std::isnan(fillAmount_) ? 0.0f : Mathf::Clamp01(fillAmount_);
}

void UiImage::SetFillAmount(float amount) {
    if (std::isnan(amount)) {
        // The path is asked for only when attached, so a detached image can still log.
        Log::Warning("Image on '" + (attached() ? gameObject().Path() : std::string("(detached)")) +
                     "': fill amount is not a number; kept " + std::to_string(fillAmount()));
        return;
    }
    fillAmount_ = Mathf::Clamp01(amount);
}

void UiImage::describe(Describer<UiImage>& d) {
    d.base<Graphic>();
    // A described 1.7 stays stored as it is and reads as 1.
    d.field("sprite", &UiImage::sprite)
        .field("cornerRadius", &UiImage::cornerRadius)
        .field("thickness", &UiImage::thickness)
        .field("shadow", &UiImage::shadow)
        .field("fillMethod", &UiImage::fillMethod)
        .field("fillOrigin", &UiImage::fillOrigin)
        .field("fillClockwise", &UiImage::fillClockwise)
        .field("fillAmount", &UiImage::fillAmount_);
}

}  // namespace hh
