#pragma once
// Spins its object 2 degrees a frame about its own z axis (a loading ring): the speed follows the frame rate.
#include "engine/core/Component.h"

namespace hh {

template <class T>
class Describer;

class LoadingRingSpinner : public Component {
    HH_COMPONENT_AS(LoadingRingSpinner, "RotatreCirclealongz")
  public:
    static constexpr float kDegreesPerFrame = 2.0f;

    void Update() override;

    static void describe(Describer<LoadingRingSpinner>& d);
};

}  // namespace hh
