/*
 * Publishes the chase distance and height under the names that scene data uses.
 */
#include "engine/vehicle/VehicleCameraSettings.h"

#include "engine/data/Describer.h"

namespace hh {

void VehicleCameraSettings::describe(Describer<VehicleCameraSettings>& d) {
    d.field("distance", &VehicleCameraSettings::distance).field("height", &VehicleCameraSettings::height);
}

}  // namespace hh
