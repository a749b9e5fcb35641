#pragma once
// Gamepad buttons and axes, in SDL's game-controller layout (A is the bottom face button).
#include <cstddef>
#include <cstdint>

namespace hh {

enum class GamepadButton : uint8_t {
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DPadUp,
    DPadDown,
    DPadLeft,
    DPadRight,
    Count
};
inline constexpr size_t kGamepadButtonCount = static_cast<size_t>(GamepadButton::Count);

// Sticks read -1..1 with up and right positive; triggers read 0..1. A small dead zone around rest reads 0.
enum class GamepadAxis : uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };
inline constexpr size_t kGamepadAxisCount = static_cast<size_t>(GamepadAxis::Count);

}  // namespace hh
