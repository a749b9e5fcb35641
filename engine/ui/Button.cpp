#include "engine/ui/Button.h"

#include "engine/core/Runtime.h"
#include "engine/data/Describer.h"

namespace hh {

bool Button::Click() {
    if (!IsInteractable()) return false;
    Runtime& rt = runtime();
    // One queued call per binding: a failing operation is logged and the later ones still run.
    for (const OperationBinding& b : onClick) rt.QueueOperation([b] { b.Invoke(); });
    for (auto& fn : clicked.Snapshot()) rt.QueueOperation(fn);
    return true;
}

void Button::describe(Describer<Button>& d) {
    d.base<Selectable>();
    d.field("onClick", &Button::onClick);
    d.operation("Click", &Button::Click);
}

}  // namespace hh
