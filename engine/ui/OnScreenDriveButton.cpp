/*
 * Passes a button's held state on to TouchControls. SetHeld does the writing, and only on a
 * change, so calling it every frame of a press causes no repeated writes.
 */
#include "engine/ui/OnScreenDriveButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/Describer.h"

namespace hh {

void OnScreenDriveButton::SetHeld(bool held) {
    if (held && !IsInteractable()) held = false;
    if (held == held_) return;
    // Checked before held_ changes, so a bad value neither reaches TouchControls nor marks the
    // button held.
    if (static_cast<size_t>(control) >= static_cast<size_t>(TouchControl::Count)) {
        Log::WarningOnce("OnScreenDriveButton.control/" + gameObject().Path(),
                         "OnScreenDriveButton on '" + gameObject().Path() + "': control " +
                             std::to_string(static_cast<int>(control)) + " is not a driving control");
        return;
    }
    held_ = held;
    TouchControls::SetPressed(control, held);
}

void OnScreenDriveButton::OnDisable() {
    Selectable::OnDisable();
    SetHeld(false);
}

void OnScreenDriveButton::OnDestroy() {
    // Does nothing when OnDisable has already released the control.
    SetHeld(false);
}

void OnScreenDriveButton::describe(Describer<OnScreenDriveButton>& d) {
    d.base<Selectable>();
    d.field("control", &OnScreenDriveButton::control);
}

}  // namespace hh
