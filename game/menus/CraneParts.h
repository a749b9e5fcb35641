#pragma once
// Switching the parts of a crane rig: each moving part carries an animation controller (Animator) that plays
// its clip from the start when switched on and keeps its pose when switched off. A part that the scene left
// unset, or that carries no controller, logs one line (once per part and owner) and the sequence goes on.
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace hh {

class Component;

// Switches the controller on `part` on or off; false when there is no part or no controller.
bool SetPartAnimator(const Ref<GameObject>& part, bool on, const Component& owner, std::string_view field);
// Shows or hides `part`; false when there is no part.
bool SetPartActive(const Ref<GameObject>& part, bool active, const Component& owner, std::string_view field);

}  // namespace hh
