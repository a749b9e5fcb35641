#pragma once
// How far behind and how high above this vehicle the driving camera's chase view sits; the camera copies
// these when it takes the vehicle on.
#include "engine/core/Component.h"

namespace hh {

template <class T>
class Describer;

class VehicleCameraSettings : public Component {
    HH_COMPONENT(VehicleCameraSettings)
  public:
    float distance = 12.0f;  // metres
    float height = 4.0f;     // metres

    static void describe(Describer<VehicleCameraSettings>& d);
};

}  // namespace hh
