/*
 * Deactivates the toast's object as soon as Toast::CurrentText returns no text.
 */
#include "sdk/toast/ToastView.h"

#include "engine/core/GameObject.h"
#include "sdk/toast/Toast.h"

namespace hh {

void ToastView::Update() {
    if (Toast::CurrentText().empty()) gameObject().SetActive(false);
}

}  // namespace hh
