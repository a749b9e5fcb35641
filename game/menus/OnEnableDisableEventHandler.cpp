/*
 * Runs configured action lists when its object is enabled or disabled, and can open a dialogue at
 * regular counts of enablings.
 */
#include "game/menus/OnEnableDisableEventHandler.h"

#include "engine/data/Describer.h"

namespace hh {

// Static, so the enablings of all instances add to one total.
int OnEnableDisableEventHandler::dialogueShowCounter = 0;

void OnEnableDisableEventHandler::describe(Describer<OnEnableDisableEventHandler>& d) {
    d.field("counter", &OnEnableDisableEventHandler::counter)
        .field("dialogue", &OnEnableDisableEventHandler::dialogue)
        .field("onEnableEvent", &OnEnableDisableEventHandler::onEnableEvent)
        .field("onDisableEvent", &OnEnableDisableEventHandler::onDisableEvent);
    d.operation("RegisterDesignEvent", &OnEnableDisableEventHandler::RegisterDesignEvent);
}

void OnEnableDisableEventHandler::OnEnable() {
    ++dialogueShowCounter;
    // With counter 3 the dialogue opens when the shared total reaches 3, 6 or 9; a counter of 0
    // turns this off and keeps the modulo from dividing by zero.
    if (counter != 0 && dialogueShowCounter % counter == 0) {
        if (GameObject* d = dialogue.get()) d->SetActive(true);
    }
    for (const auto& action : onEnableEvent) action.Invoke();
}

void OnEnableDisableEventHandler::OnDisable() {
    for (const auto& action : onDisableEvent) action.Invoke();
}

void OnEnableDisableEventHandler::RegisterDesignEvent(std::string /*eventString*/) {}

}  // namespace hh
