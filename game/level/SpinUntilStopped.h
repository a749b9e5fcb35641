#pragma once
// Spins its object about its own x axis, `speed` degrees every frame (so faster at a higher frame rate),
// until it meets a trigger tagged "stoptyre"; then it stays still (a tyre rolled out of the depot comes to
// rest against its chock).
#include "engine/core/Component.h"

namespace hh {

template <class T>
class Describer;

class SpinUntilStopped : public Component {
    HH_COMPONENT_AS(SpinUntilStopped, "CheckPointCount")
  public:
    int speed = 0;  // degrees per frame

    static void describe(Describer<SpinUntilStopped>& d);

    void Update() override;
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace hh
