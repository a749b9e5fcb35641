/*
 * Derives a widget's state from its interactable flag and two pointer flags, and its tint from
 * that state. Nothing is cached, so a changed flag shows at the next query.
 */
#include "engine/ui/Selectable.h"

#include "engine/data/Describer.h"

namespace hh {

bool Selectable::IsInteractable() const {
    return interactable && attached() && isActiveAndEnabled();
}

SelectionState Selectable::state() const {
    // The order matters: disabled wins over the pointer, and a press counts only while the pointer
    // is inside. Holding and sliding off therefore reads Normal.
    if (!interactable) return SelectionState::Disabled;
    if (pointerDown_ && pointerInside_) return SelectionState::Pressed;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

Color Selectable::tint() const {
    switch (state()) {
        case SelectionState::Highlighted:
            return highlightedColor;
        case SelectionState::Pressed:
            return pressedColor;
        case SelectionState::Disabled:
            return disabledColor;
        case SelectionState::Normal:
            break;
    }
    return normalColor;
}

void Selectable::OnDisable() {
    // Otherwise a widget hidden while hovered or held would return highlighted or pressed.
    pointerInside_ = false;
    pointerDown_ = false;
}

void Selectable::describe(Describer<Selectable>& d) {
    d.field("interactable", &Selectable::interactable)
        .field("normalColor", &Selectable::normalColor)
        .field("highlightedColor", &Selectable::highlightedColor)
        .field("pressedColor", &Selectable::pressedColor)
        .field("disabledColor", &Selectable::disabledColor);
}

}  // namespace hh
