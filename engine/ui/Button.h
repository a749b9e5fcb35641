#pragma once
// A pressable button. A click runs the operations bound in the scene (then the listeners added from code) at
// the next frame's update step, before the every-frame calls: clicks are queued, never run inside drawing.
#include <functional>
#include <vector>

#include "engine/data/OperationBinding.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace hh {

class Button : public Selectable {
    HH_COMPONENT(Button)
  public:
    std::vector<OperationBinding> onClick;
    UiEvent<> clicked;  // listeners from code

    // Queues the click; false (and nothing queued) when the button is disabled, its object is inactive or it
    // is not interactable. The pointer and the scenario runner both click through here.
    bool Click();

    static void describe(Describer<Button>& d);
};

}  // namespace hh
