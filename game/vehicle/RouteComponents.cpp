/*
 * One chained call adds all three types to the caller's registry, which must happen before a scene
 * names them.
 */
#include "game/vehicle/RouteComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "game/vehicle/TruckLights.h"
#include "game/vehicle/TruckRouteEvents.h"
#include "game/vehicle/TruckSounds.h"

namespace hh {

void RegisterRouteComponents(ComponentRegistry& registry) {
    registry.Add<TruckRouteEvents>().Add<TruckLights>().Add<TruckSounds>();
}

}  // namespace hh
