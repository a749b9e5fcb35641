#pragma once
// A consent dialog on screen, for the routine that waits for it:
//
//   hh::Routine Manager::AskConsent() {
//       ConsentDialogHandle shown = dialog.Show();
//       co_await shown.WaitUntilClosed();
//       bool yes = ConsentStore::Answer("Ads") == ConsentAnswer::Yes;
//   }
//
// Closed once the player closed the dialog (its answers are stored by then), or once the dialog's objects
// are gone without an answer. An empty handle reads as closed.
#include <memory>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace hh {
class GameObject;
}

namespace hh::consent {

class ConsentDialogHandle {
  public:
    struct State {
        bool closed = false;
        Ref<GameObject> object;
    };

    ConsentDialogHandle() = default;
    explicit ConsentDialogHandle(std::shared_ptr<State> state) : state_(std::move(state)) {}

    bool closed() const { return !state_ || state_->closed || !state_->object; }
    WaitUntil WaitUntilClosed() const {
        return until([state = state_] { return ConsentDialogHandle(state).closed(); });
    }

  private:
    std::shared_ptr<State> state_;
};

}  // namespace hh::consent
