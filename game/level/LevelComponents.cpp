/*
 * Hands the registry the component classes of the level scenes, one Add per class, so that scene
 * files can use them. It only registers: no component is created or started here. A new level
 * component needs its header in the list above and an Add in the group it belongs to. Several
 * classes give a different name in their HH_COMPONENT_AS line, as LevelManager does with
 * "FreeModeGameManager", so a search for one name can miss the other.
 */
#include "game/level/LevelComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "game/level/ArrowRigFollow.h"
#include "game/level/Autopilot.h"
#include "game/level/BallRelease.h"
#include "game/level/BarrierDropTrigger.h"
#include "game/level/BayPointsNotice.h"
#include "game/level/CareerLevelManager.h"
#include "game/level/CollectableItem.h"
#include "game/level/CompletionBurst.h"
#include "game/level/EndPointCheck.h"
#include "game/level/GuideArrowAim.h"
#include "game/level/ItemPickup.h"
#include "game/level/LevelManager.h"
#include "game/level/NextTargetTrigger.h"
#include "game/level/PlayerEnterTrigger.h"
#include "game/level/PracticeHud.h"
#include "game/level/PropScatter.h"
#include "game/level/ReplaceOnEnable.h"
#include "game/level/RouteMarkerCounter.h"
#include "game/level/SpawnOnEnable.h"
#include "game/level/Speedometer.h"
#include "game/level/SpinUntilStopped.h"
#include "game/level/VehicleScoring.h"

namespace hh {

void RegisterLevelComponents(ComponentRegistry& registry) {
    // Each Add is called on what the one before it returned, so a chain is a single statement: the
    // semicolon belongs after the last Add of the group.
    registry.Add<LevelManager>()
        .Add<Autopilot>()
        .Add<Speedometer>()
        .Add<PracticeHud>()
        .Add<CompletionBurst>();
    // What a level's goals are made of: scoring, spawners, the guide arrow, the end point and collectables.
    registry.Add<VehicleScoring>()
        .Add<BarrierDropTrigger>()
        .Add<SpawnOnEnable>()
        .Add<ReplaceOnEnable>()
        .Add<PropScatter>()
        .Add<GuideArrowAim>()
        .Add<ArrowRigFollow>()
        .Add<EndPointCheck>()
        .Add<RouteMarkerCounter>()
        .Add<NextTargetTrigger>()
        .Add<SpinUntilStopped>()
        .Add<ItemPickup>()
        .Add<BallRelease>()
        .Add<CollectableItem>()
        .Add<BayPointsNotice>();
    // The career: its level manager and the bays that end its levels.
    registry.Add<CareerLevelManager>().Add<PlayerEnterTrigger>();
}

}  // namespace hh
