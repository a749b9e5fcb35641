#include "game/level/LevelComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "game/level/Autopilot.h"
#include "game/level/FreeModeGameManager.h"

namespace hh {

void RegisterLevelComponents(ComponentRegistry& registry) {
    registry.Add<FreeModeGameManager>().Add<Autopilot>();
}

}  // namespace hh
