#pragma once
// Keyboard keys the game and its scripts can name. The device back key arrives as Escape.
#include <cstdint>
#include <optional>
#include <string_view>

namespace hh {

enum class Key : uint8_t {
    None,
    Escape,
    Return,
    Space,
    Up,
    Down,
    Left,
    Right,
    Tab,
    Backspace,
    LeftShift,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Count
};

inline constexpr size_t kKeyCount = static_cast<size_t>(Key::Count);

// Script names: "Escape", "Return", "Space", "Up", "Down", "Left", "Right", "Tab", "Backspace", "LeftShift",
// "F1".."F12", "A".."Z", "0".."9"; matched without regard to case.
std::optional<Key> KeyFromName(std::string_view name);
// The script name of a key ("" for None and Count).
std::string_view KeyName(Key key);

// Translation to and from SDL's key codes (SDL_Keycode values); Key::None for keys the game does not use.
Key KeyFromSdlKeycode(int32_t keycode);
int32_t SdlKeycodeOf(Key key);
int32_t SdlScancodeOf(Key key);

}  // namespace hh
