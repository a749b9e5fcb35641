/*
 * Forwards static queries from game code to the InputService of whichever Runtime is current.
 * Nothing is cached: each accessor looks the service up again through CurrentService, so a change
 * of runtime takes effect at the next call. The null check in each accessor supplies the idle
 * answer, while range checks, modal layers and the dead zone are applied by the service.
 */
#include "engine/input/Input.h"

#include "engine/core/Runtime.h"
#include "engine/input/InputService.h"

namespace hh {

InputService* Input::CurrentService() {
    Runtime* runtime = Runtime::Current();
    // The runtime itself may be absent, so it is tested before the lookup.
    return runtime ? runtime->GetService<InputService>() : nullptr;
}

bool Input::GetKey(Key key) {
    auto* s = CurrentService();
    return s && s->KeyHeld(key);
}
bool Input::GetKeyDown(Key key) {
    auto* s = CurrentService();
    return s && s->KeyWentDown(key);
}
bool Input::GetKeyUp(Key key) {
    auto* s = CurrentService();
    return s && s->KeyWentUp(key);
}

bool Input::GetMouseButton(int button) {
    // An index outside 0..2 reads as released, because the service range-checks it before touching
    // its bitset.
    auto* s = CurrentService();
    return s && s->MouseButtonHeld(button);
}
bool Input::GetMouseButtonDown(int button) {
    auto* s = CurrentService();
    return s && s->MouseButtonWentDown(button);
}
bool Input::GetMouseButtonUp(int button) {
    auto* s = CurrentService();
    return s && s->MouseButtonWentUp(button);
}
Vec2 Input::MousePosition() {
    auto* s = CurrentService();
    return s ? s->mousePosition() : Vec2();
}

float Input::GetAxis(std::string_view name) {
    auto* s = CurrentService();
    return s ? s->Axis(name) : 0.0f;
}

bool Input::GetGamepadButton(GamepadButton button) {
    auto* s = CurrentService();
    return s && s->GamepadButtonHeld(button);
}
bool Input::GetGamepadButtonDown(GamepadButton button) {
    auto* s = CurrentService();
    return s && s->GamepadButtonWentDown(button);
}
bool Input::GetGamepadButtonUp(GamepadButton button) {
    auto* s = CurrentService();
    return s && s->GamepadButtonWentUp(button);
}
float Input::GetGamepadAxis(GamepadAxis axis) {
    auto* s = CurrentService();
    return s ? s->GamepadAxisValue(axis) : 0.0f;
}

bool Input::QuitRequested() {
    auto* s = CurrentService();
    return s && s->quitRequested();
}

}  // namespace hh
