/*
 * Merges touch buttons, keys, gamepad and pointer drag into one steer, throttle and brake reading.
 * Each source adds its share and the sums are clamped at the end, so devices can be mixed and
 * opposite directions cancel out. Nothing is kept between calls except the pointer steering
 * switch.
 */
#include "engine/input/DriveInput.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/input/InputService.h"
#include "engine/input/TouchControls.h"

namespace hh {

namespace {
float On(bool b) {
    return b ? 1.0f : 0.0f;
}
bool gPointerSteering = false;
}  // namespace

void DriveInput::SetPointerSteering(bool on) {
    gPointerSteering = on;
}

bool DriveInput::pointerSteering() {
    return gPointerSteering;
}

DriveInput DriveInput::Read() {
    return Read(Input::CurrentService());
}

// A null service is allowed and leaves just the touch controls.
DriveInput DriveInput::Read(const InputService* in) {
    float steer = On(TouchControls::Pressed(TouchControl::SteerRight)) -
                  On(TouchControls::Pressed(TouchControl::SteerLeft));
    float throttle = On(TouchControls::Pressed(TouchControl::Accelerate));
    float brake = On(TouchControls::Pressed(TouchControl::Brake));
    if (in) {
        steer += On(in->KeyHeld(Key::Right) || in->KeyHeld(Key::D)) -
                 On(in->KeyHeld(Key::Left) || in->KeyHeld(Key::A));
        steer += in->GamepadAxisValue(GamepadAxis::LeftX);
        throttle += On(in->KeyHeld(Key::Up) || in->KeyHeld(Key::W));
        throttle += in->GamepadAxisValue(GamepadAxis::RightTrigger);
        brake += On(in->KeyHeld(Key::Down) || in->KeyHeld(Key::S) || in->KeyHeld(Key::Space));
        brake += in->GamepadAxisValue(GamepadAxis::LeftTrigger);
        if (gPointerSteering && in->MouseButtonHeld(0) && !in->KeysTaken()) {
            // Measured from where the button went down, so the press point is neutral. A drag of
            // half kDragForFull to the right adds 0.5 steer.
            const Vec2 drag = in->mousePosition() - in->mousePressPosition();
            steer += drag.x / kDragForFull;
            // Screen y grows downwards, hence the minus. Dragging down gives a negative pedal, say
            // -0.5, and subtracting it raises the brake by 0.5.
            const float pedal = -drag.y / kDragForFull;  // up the screen drives
            if (pedal > 0.0f)
                throttle += pedal;
            else
                brake -= pedal;
        }
    }
    DriveInput d;
    // The D key with the stick at 0.4 sums to 1.4 and comes out as 1.
    d.steer = std::clamp(steer, -1.0f, 1.0f);
    d.throttle = std::clamp(throttle, 0.0f, 1.0f);
    d.brake = std::clamp(brake, 0.0f, 1.0f);
    return d;
}

}  // namespace hh
