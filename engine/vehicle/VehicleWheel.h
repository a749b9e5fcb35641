#pragma once
// One wheel of a vehicle as the template lists it. The wheel object sits where the wheel's centre is with the
// suspension fully out; its children are the visuals, which turn with it as the controller spins and steers
// it. Wheel objects carry no colliders: the ground is found by a ray down from each wheel.
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace hh {

template <class T>
class Describer;

struct VehicleWheel {
    Ref<GameObject> wheel;
    bool steer = false;   // turns with the steering (the front pair)
    bool drive = true;    // the engine pushes through it
    float radius = 0.5f;  // metres

    static void describe(Describer<VehicleWheel>& d);
};

}  // namespace hh
