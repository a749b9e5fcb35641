#pragma once
// Hides its own object once the named integer preference holds 1 (a rating prompt after the player rated).
// Shown again while the key still holds 1, it hides itself within the same frame.
#include <string>

#include "engine/core/Component.h"

namespace hh {

template <class T>
class Describer;

class PrefHiddenDialogue : public Component {
    HH_COMPONENT_AS(PrefHiddenDialogue, "OnEnableDisableDialogues")
  public:
    std::string prefVariable;

    void Update() override;

    static void describe(Describer<PrefHiddenDialogue>& d);
};

}  // namespace hh
