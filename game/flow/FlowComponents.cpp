#include "game/flow/FlowComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "game/flow/CarInfo.h"
#include "game/flow/LevelLoader.h"
#include "game/flow/SplashController.h"

namespace hh {

void RegisterFlowComponents(ComponentRegistry& registry) {
    registry.Add<SplashController>().Add<LevelLoader>().Add<CarInfo>();
}

}  // namespace hh
