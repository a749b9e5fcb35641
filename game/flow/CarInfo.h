#pragma once
// The stats of one vehicle model on the car selection screen, in the units of the screen's stat bars.
#include "engine/core/Component.h"

namespace hh {

template <class T>
class Describer;

class CarInfo : public Component {
    HH_COMPONENT(CarInfo)
  public:
    float speed = 0.0f;
    float acceleration = 0.0f;
    float brakes = 0.0f;
    float grip = 0.0f;

    static void describe(Describer<CarInfo>& d);
};

}  // namespace hh
