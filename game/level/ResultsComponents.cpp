#include "game/level/ResultsComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "game/level/FinalGameOver.h"

namespace hh {

void RegisterResultsComponents(ComponentRegistry& registry) { registry.Add<FinalGameOver>(); }

}  // namespace hh
