#include "game/vehicle/RouteComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "game/vehicle/TruckRouteEvents.h"

namespace hh {

void RegisterRouteComponents(ComponentRegistry& registry) {
    registry.Add<TruckRouteEvents>();
}

}  // namespace hh
