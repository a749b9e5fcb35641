#pragma once
// An on/off switch. Its `graphic` (a check mark) is drawn only while it is on. A change of state calls the
// bindings with the new state and then the code listeners, at once; a click by the pointer or the scenario
// runner is queued like a button's and flips the state at the next frame's update step.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/data/OperationBinding.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace hh {

class Toggle : public Selectable {
    HH_COMPONENT(Toggle)
  public:
    Ref<Graphic> graphic;
    std::vector<OperationBinding> onValueChanged;
    UiEvent<bool> valueChanged;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    // Queues a flip; false when the toggle is disabled, inactive or not interactable.
    bool Click();

    void OnEnable() override { ShowGraphic(); }

    static void describe(Describer<Toggle>& d);

  private:
    void ShowGraphic();
    bool isOn_ = true;
};

}  // namespace hh
