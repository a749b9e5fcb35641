/*
 * Adds the four driving components to the registry handed in; a new component of this package
 * needs its own Add call in this chain.
 */
#include "engine/vehicle/VehicleComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/vehicle/TracksideCamera.h"
#include "engine/vehicle/VehicleCameraMounts.h"
#include "engine/vehicle/VehicleCameraSettings.h"
#include "engine/vehicle/VehicleController.h"

namespace hh {

void RegisterVehicleComponents(ComponentRegistry& registry) {
    registry.Add<VehicleController>()
        .Add<VehicleCameraMounts>()
        .Add<VehicleCameraSettings>()
        .Add<TracksideCamera>();
}

}  // namespace hh
