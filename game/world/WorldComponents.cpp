/*
 * Adds the traffic, denting and effect components to the caller's registry in one chain of Add
 * calls; a new world component has to join the chain to be registered here.
 */
#include "game/world/WorldComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "game/world/BodyDenting.h"
#include "game/world/HarbourEffects.h"
#include "game/world/TrafficTyreRotate.h"
#include "game/world/TrafficWaypointDriver.h"
#include "game/world/VehicleEffects.h"

namespace hh {

void RegisterWorldComponents(ComponentRegistry& registry) {
    registry.Add<TrafficWaypointDriver>()
        .Add<TrafficTyreRotate>()
        .Add<BodyDenting>()
        .Add<WheelDustEmitter>()
        .Add<ImpactSparkEmitter>()
        .Add<SeaSplashEmitter>()
        .Add<GateLightPulse>();
}

}  // namespace hh
