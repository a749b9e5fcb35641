#pragma once
// Makes the button on its object non-interactable once the named integer preference holds 1 (a rate button
// after the player rated, a buy button after the purchase). Nothing makes it interactable again.
#include <string>

#include "engine/core/Component.h"

namespace hh {

template <class T>
class Describer;

class OnEnableDisableButton : public Component {
    HH_COMPONENT(OnEnableDisableButton)
public:
    std::string prefVariable;

    void Update() override;

    static void describe(Describer<OnEnableDisableButton>& d);
};

}  // namespace hh
