/*
 * Adds the three flow component types to the caller's registry in one chained call, keeping no
 * state itself.
 */
#include "game/flow/FlowComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "game/flow/CarInfo.h"
#include "game/flow/LevelRootSelector.h"
#include "game/flow/SplashController.h"

namespace hh {

void RegisterFlowComponents(ComponentRegistry& registry) {
    registry.Add<SplashController>().Add<LevelRootSelector>().Add<CarInfo>();
}

}  // namespace hh
