/*
 * Adds the crane component types to the registry passed in; a new crane component needs its own
 * Add in this chain to be registered with them.
 */
#include "game/menus/CraneComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "game/menus/CraneCable.h"
#include "game/menus/CraneMotorSound.h"
#include "game/menus/CraneRig.h"
#include "game/menus/MenuCraneSequence.h"
#include "game/menus/TimedAnimatorFlags.h"

namespace hh {

void RegisterCraneComponents(ComponentRegistry& registry) {
    registry.Add<MenuCraneSequence>()
        .Add<CraneRig>()
        .Add<TimedAnimatorFlags>()
        .Add<CraneCable>()
        .Add<CraneMotorSound>();
}

}  // namespace hh
