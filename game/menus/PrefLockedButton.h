#pragma once
// Makes the button on its object non-interactable once the named integer preference holds 1 (a rate button
// after the player rated, a buy button after the purchase). Nothing makes it interactable again.
#include <string>

#include "engine/core/Component.h"

namespace hh {

template <class T>
class Describer;

class PrefLockedButton : public Component {
    HH_COMPONENT_AS(PrefLockedButton, "OnEnableDisableButton")
  public:
    std::string prefVariable;

    void Update() override;

    static void describe(Describer<PrefLockedButton>& d);
};

}  // namespace hh
