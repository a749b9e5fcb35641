#include "game/level/LevelComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "game/level/Autopilot.h"
#include "game/level/CompletionBurst.h"
#include "game/level/LevelManager.h"
#include "game/level/PracticeHud.h"
#include "game/level/Speedometer.h"

namespace hh {

void RegisterLevelComponents(ComponentRegistry& registry) {
    registry.Add<LevelManager>()
        .Add<Autopilot>()
        .Add<CompletionBurst>()
        .Add<Speedometer>()
        .Add<PracticeHud>();
}

}  // namespace hh
