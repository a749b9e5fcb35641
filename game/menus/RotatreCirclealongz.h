#pragma once
// Spins its object 2 degrees a frame about its own z axis (a loading ring): the speed follows the frame rate.
#include "engine/core/Component.h"

namespace hh {

template <class T>
class Describer;

class RotatreCirclealongz : public Component {
    HH_COMPONENT(RotatreCirclealongz)
public:
    static constexpr float kDegreesPerFrame = 2.0f;

    void Update() override;

    static void describe(Describer<RotatreCirclealongz>& d);
};

}  // namespace hh
