#include "game/world/WorldComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "game/world/BodyDenting.h"
#include "game/world/TrafficTyreRotate.h"
#include "game/world/TrafficWaypointDriver.h"

namespace hh {

void RegisterWorldComponents(ComponentRegistry& registry) {
    registry.Add<TrafficWaypointDriver>().Add<TrafficTyreRotate>().Add<BodyDenting>();
}

}  // namespace hh
