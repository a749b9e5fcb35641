/*
 * Holds a key layer at the input service while the component is enabled and answers its back key
 * with bindings, listeners and optional hiding. OnEnable stores the layer's id in layer_;
 * OnDisable and Configure act on it, and 0 means no layer is held.
 */
#include "engine/ui/BackKeyHandler.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/data/Describer.h"
#include "engine/input/InputService.h"

namespace hh {

void BackKeyHandler::describe(Describer<BackKeyHandler>& d) {
    d.field("onBack", &BackKeyHandler::onBack)
        .field("modal", &BackKeyHandler::modal)
        .field("hideOnBack", &BackKeyHandler::hideOnBack)
        .field("priority", &BackKeyHandler::priority);
    d.operation("Back", &BackKeyHandler::Back);
}

void BackKeyHandler::OnEnable() {
    InputService* input = runtime().GetService<InputService>();
    if (!input) return;  // no keys to answer
    KeyLayer layer;
    layer.priority = priority;
    layer.modal = modal;
    Ref<BackKeyHandler> self(this);
    // A Ref instead of this makes a press do nothing once the component is gone or disabled.
    layer.onBack = [self] {
        if (BackKeyHandler* h = self.get(); h && h->isActiveAndEnabled()) h->Back();
    };
    layer_ = input->PushLayer(std::move(layer));
}

void BackKeyHandler::OnDisable() {
    if (layer_ == 0) return;
    if (InputService* input = runtime().GetService<InputService>()) input->RemoveLayer(layer_);
    layer_ = 0;
}

void BackKeyHandler::Configure(int newPriority, bool isModal, bool hides) {
    priority = newPriority;
    modal = isModal;
    hideOnBack = hides;
    // The layer took copies of priority and modal when it was pushed, so a live one must be pushed
    // again; hideOnBack is read at each press.
    if (layer_ == 0) return;
    OnDisable();
    OnEnable();
}

void BackKeyHandler::Back() {
    for (const OperationBinding& b : onBack) b.Invoke();
    for (auto& fn : backPressed.Snapshot()) fn();
    if (hideOnBack) gameObject().SetActive(false);
}

}  // namespace hh
