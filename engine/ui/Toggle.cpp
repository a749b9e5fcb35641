/*
 * Holds an on/off state and passes it to the linked graphic. Changes notify only when the state
 * differs, while clicks are queued rather than applied at once.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/Runtime.h"
#include "engine/data/Describer.h"

namespace hh {

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.get()) g->shownByToggle_ = isOn_;
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowGraphic();
}

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) {
        // Setting the same state still refreshes the graphic, but calls nobody.
        ShowGraphic();
        return;
    }
    SetIsOnWithoutNotify(on);
    for (const OperationBinding& b : onValueChanged) b.Invoke(on);
    for (auto& fn : valueChanged.Snapshot()) fn(on);
}

bool Toggle::Click() {
    if (!IsInteractable()) return false;
    // The Ref covers a toggle destroyed before the operation runs. The state is read then, so two
    // queued clicks cancel out.
    runtime().QueueOperation([self = Ref<Toggle>(this)] {
        if (Toggle* t = self.get()) t->SetIsOn(!t->isOn());
    });
    return true;
}

void Toggle::describe(Describer<Toggle>& d) {
    d.base<Selectable>();
    d.field("isOn", &Toggle::isOn_)
        .field("graphic", &Toggle::graphic)
        .field("onValueChanged", &Toggle::onValueChanged);
    d.operation("SetIsOn", &Toggle::SetIsOn);
}

}  // namespace hh
