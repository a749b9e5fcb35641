/*
 * Keeps one held flag per on-screen control in a process-wide array; Count or a larger value is
 * ignored on write and reads as not held.
 */
#include "engine/input/TouchControls.h"

#include <array>

namespace hh {

namespace {
constexpr size_t kControlCount = static_cast<size_t>(TouchControl::Count);
// Zero-initialised, so every control starts released.
std::array<bool, kControlCount> gPressed{};
}  // namespace

void TouchControls::SetPressed(TouchControl control, bool pressed) {
    const auto i = static_cast<size_t>(control);
    if (i < kControlCount) gPressed[i] = pressed;
}

bool TouchControls::Pressed(TouchControl control) {
    const auto i = static_cast<size_t>(control);
    return i < kControlCount && gPressed[i];
}

void TouchControls::ReleaseAll() {
    gPressed.fill(false);
}

}  // namespace hh
