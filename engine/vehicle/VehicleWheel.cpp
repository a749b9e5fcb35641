/*
 * Publishes the fields of one wheel entry, so that a vehicle's wheel list can be read from data.
 */
#include "engine/vehicle/VehicleWheel.h"

#include "engine/data/Describer.h"

namespace hh {

void VehicleWheel::describe(Describer<VehicleWheel>& d) {
    d.field("wheel", &VehicleWheel::wheel)
        .field("steer", &VehicleWheel::steer)
        .field("drive", &VehicleWheel::drive)
        .field("radius", &VehicleWheel::radius);
}

}  // namespace hh
