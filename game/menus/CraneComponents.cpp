#include "game/menus/CraneComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "game/menus/CraneAnima.h"
#include "game/menus/CraneCable.h"
#include "game/menus/CraneMainMenu.h"
#include "game/menus/animationfunctionality.h"

namespace hh {

void RegisterCraneComponents(ComponentRegistry& registry) {
    registry.Add<CraneMainMenu>().Add<CraneAnima>().Add<animationfunctionality>().Add<CraneCable>();
}

}  // namespace hh
