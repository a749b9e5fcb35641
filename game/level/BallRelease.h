#pragma once
// On the player's vehicle: a resting ball ("football", lower case; the scoring balls are "Football") that it
// touches is handed to the physics, its body and the first body on it or below it no longer kinematic, so it
// falls and rolls. A ball already rolling stays so; other tags are left alone. It scores nothing.
#include "engine/core/Component.h"

namespace hh {

template <class T>
class Describer;

class BallRelease : public Component {
    HH_COMPONENT_AS(BallRelease, "items")
  public:
    static void describe(Describer<BallRelease>& d);

    void OnTriggerEnter(Collider& other) override;
};

}  // namespace hh
