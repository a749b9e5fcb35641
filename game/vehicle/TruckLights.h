#pragma once
// The truck's rear lamps: the brake lights glow while the truck brakes (the pedal, or a full brake from the
// game at the finish), the tail lights stay dimly lit otherwise, and the reversing lights shine while the
// engine drives the truck backward. Reads the VehicleController on the same object every frame.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"

namespace hh {

template <class T>
class Describer;
class MeshRenderer;

class TruckLights : public Component {
    HH_COMPONENT(TruckLights)
  public:
    Ref<MeshRenderer> brakeLights;
    Ref<MeshRenderer> reverseLights;
    Color brakeGlow = Color(1.0f, 0.12f, 0.06f);
    Color tailGlow = Color(0.25f, 0.02f, 0.01f);  // the brake lights while not braking
    Color reverseGlow = Color(0.95f, 0.95f, 0.9f);
    float brakeFrom = 0.05f;  // share of full brake that lights them

    static void describe(Describer<TruckLights>& d);

    void Update() override;

    bool braking() const { return braking_; }
    bool reversing() const { return reversing_; }

  private:
    bool braking_ = false;
    bool reversing_ = false;
};

}  // namespace hh
