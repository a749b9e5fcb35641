#pragma once
// A press-and-hold driving button (steer left or right, accelerate, brake): the control reads pressed while
// the pointer that pressed the button stays down on it. Disabling the button releases its control.
#include <utility>

#include "engine/data/FieldCodec.h"
#include "engine/input/TouchControls.h"
#include "engine/ui/Selectable.h"

namespace hh {

template <>
struct EnumNames<TouchControl> {
    static constexpr std::pair<TouchControl, const char*> kValues[] = {
        {TouchControl::SteerLeft, "SteerLeft"},
        {TouchControl::SteerRight, "SteerRight"},
        {TouchControl::Accelerate, "Accelerate"},
        {TouchControl::Brake, "Brake"},
    };
};

class OnScreenDriveButton : public Selectable {
    HH_COMPONENT(OnScreenDriveButton)
  public:
    TouchControl control = TouchControl::Accelerate;

    bool held() const { return held_; }
    // Writes the control; a button that is not interactable only ever releases it.
    void SetHeld(bool held);

    void OnDisable() override;
    void OnDestroy() override;

    static void describe(Describer<OnScreenDriveButton>& d);

  private:
    bool held_ = false;
};

}  // namespace hh
