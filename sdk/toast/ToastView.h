#pragma once
// Sits on the toast's object and takes it off the screen once its time is up.
#include "engine/core/Component.h"

namespace hh {

class ToastView : public Component {
    HH_COMPONENT(ToastView)
  public:
    void Update() override;
};

}  // namespace hh
