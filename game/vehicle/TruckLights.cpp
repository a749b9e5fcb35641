/*
 * Turns the controller's applied brake and throttle into two flags each frame, then sets the
 * emissive colours from them. The flags are updated even when a lamp has no renderer, so the
 * accessors stay usable.
 */
#include "game/vehicle/TruckLights.h"

#include "engine/data/Describer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/vehicle/VehicleController.h"

namespace hh {

void TruckLights::describe(Describer<TruckLights>& d) {
    d.field("brakeLights", &TruckLights::brakeLights)
        .field("reverseLights", &TruckLights::reverseLights)
        .field("brakeGlow", &TruckLights::brakeGlow)
        .field("tailGlow", &TruckLights::tailGlow)
        .field("reverseGlow", &TruckLights::reverseGlow)
        .field("brakeFrom", &TruckLights::brakeFrom);
}

void TruckLights::Update() {
    const VehicleController* vc = GetComponent<VehicleController>();
    // Without an enabled controller both flags are false: tail glow behind, reversing lamps black.
    const bool driving = vc && vc->isActiveAndEnabled();
    braking_ = driving && vc->appliedBrake() >= brakeFrom;
    reversing_ = driving && vc->appliedThrottle() < 0.0f;
    if (MeshRenderer* r = brakeLights.get()) r->emissive = braking_ ? brakeGlow : tailGlow;
    if (MeshRenderer* r = reverseLights.get()) r->emissive = reversing_ ? reverseGlow : Color::Black();
}

}  // namespace hh
