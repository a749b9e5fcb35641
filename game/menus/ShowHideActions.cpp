/*
 * Uses one static count shared by all instances, raised in OnEnable before it is tested, to decide
 * whether the dialogue shows, and then runs the enable actions.
 */
#include "game/menus/ShowHideActions.h"

#include "engine/data/Describer.h"

namespace hh {

int ShowHideActions::dialogueShowCounter = 0;

void ShowHideActions::describe(Describer<ShowHideActions>& d) {
    d.field("counter", &ShowHideActions::counter)
        .field("dialogue", &ShowHideActions::dialogue)
        .field("onEnableEvent", &ShowHideActions::onEnableEvent)
        .field("onDisableEvent", &ShowHideActions::onDisableEvent);
    d.operation("RegisterDesignEvent", &ShowHideActions::RegisterDesignEvent);
}

void ShowHideActions::OnEnable() {
    ++dialogueShowCounter;
    // Zero is tested first because % 0 is undefined. With counter 3, the shared enables 3, 6 and 9
    // show the dialogue.
    if (counter != 0 && dialogueShowCounter % counter == 0) {
        if (GameObject* d = dialogue.get()) d->SetActive(true);
    }
    for (const auto& action : onEnableEvent) action.Invoke();
}

void ShowHideActions::OnDisable() {
    for (const auto& action : onDisableEvent) action.Invoke();
}

void ShowHideActions::RegisterDesignEvent(std::string /*eventString*/) {}

}  // namespace hh
