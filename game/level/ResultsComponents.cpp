/*
 * Makes ResultsScreen known to the component registry, the only type added here.
 */
#include "game/level/ResultsComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "game/level/ResultsScreen.h"

namespace hh {

void RegisterResultsComponents(ComponentRegistry& registry) {
    registry.Add<ResultsScreen>();
}

}  // namespace hh
