#include "game/vehicle/RouteComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "game/vehicle/CameraViewScript.h"

namespace hh {

void RegisterRouteComponents(ComponentRegistry& registry) {
    registry.Add<CameraViewScript>();
}

}  // namespace hh
