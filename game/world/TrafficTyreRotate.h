#pragma once
// Spins a traffic vehicle's wheel: 10 degrees about its own x axis every frame, whatever the speed.
#include "engine/core/Component.h"

namespace hh {

template <class T>
class Describer;

class TrafficTyreRotate : public Component {
    HH_COMPONENT(TrafficTyreRotate)
  public:
    static constexpr float kDegreesPerFrame = 10.0f;

    static void describe(Describer<TrafficTyreRotate>& d);

    void Update() override;
};

}  // namespace hh
