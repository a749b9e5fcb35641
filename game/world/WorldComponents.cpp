#include "game/world/WorldComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "game/world/TrafficTyreRotate.h"
#include "game/world/WayPointsCSharp.h"

namespace hh {

void RegisterWorldComponents(ComponentRegistry& registry) {
    registry.Add<WayPointsCSharp>().Add<TrafficTyreRotate>();
}

}  // namespace hh
