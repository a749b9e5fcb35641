#pragma once
// Static input accessors for game code, read from the current runtime's InputService. Without one every key
// reads released and every axis 0. The state changes only at the frame's input step, so every component sees
// the same answers during a frame; a "down" or "up" edge lasts exactly that one frame.
#include <string_view>

#include "engine/input/Gamepad.h"
#include "engine/input/Key.h"
#include "engine/math/Vec3.h"

namespace hh {

class InputService;

class Input {
  public:
    // The current runtime's input service (injection, listeners), or nullptr.
    static InputService* CurrentService();

    static bool GetKey(Key key);
    static bool GetKeyDown(Key key);
    static bool GetKeyUp(Key key);

    // 0 left, 1 right, 2 middle.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // Window pixels, origin at the top left.
    static Vec2 MousePosition();

    // "Mouse X" / "Mouse Y": pointer movement this frame (pixels x 0.1, up positive; touch drags arrive as
    // pointer movement); "Mouse ScrollWheel"; "Horizontal" / "Vertical": arrows, WASD and the left stick,
    // -1..1.
    static float GetAxis(std::string_view name);

    static bool GetGamepadButton(GamepadButton button);
    static bool GetGamepadButtonDown(GamepadButton button);
    static bool GetGamepadButtonUp(GamepadButton button);
    static float GetGamepadAxis(GamepadAxis axis);

    // The window was closed.
    static bool QuitRequested();
};

}  // namespace hh
