#pragma once
// Counts the enables of every handler together (for as long as the program runs), shows its dialogue on each
// enable whose shared count is a multiple of `counter`, and runs the scene's action lists on enable and
// disable.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/data/OperationBinding.h"

namespace hh {

template <class T>
class Describer;

class ShowHideActions : public Component {
    HH_COMPONENT_AS(ShowHideActions, "OnEnableDisableEventHandler")
  public:
    int counter = 1;  // 0 never shows the dialogue
    Ref<GameObject> dialogue;
    std::vector<OperationBinding> onEnableEvent;
    std::vector<OperationBinding> onDisableEvent;

    void OnEnable() override;
    void OnDisable() override;

    // Takes an event name from a scene binding; there is no analytics service to send it to.
    void RegisterDesignEvent(std::string eventString);

    static int showCount() { return dialogueShowCounter; }
    // Back to 0 (tests: the count otherwise lives as long as the process).
    static void ResetShowCount() { dialogueShowCounter = 0; }

    static void describe(Describer<ShowHideActions>& d);

  private:
    static int dialogueShowCounter;
};

}  // namespace hh
