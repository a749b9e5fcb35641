#include "game/level/GuideArrowAim.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/Describer.h"
#include "game/level/LevelManager.h"
#include "game/vehicle/TruckRouteEvents.h"

namespace hh {

void GuideArrowAim::describe(Describer<GuideArrowAim>&) {}

GameObject* GuideArrowAim::NextTarget() {
    LevelManager* manager = LevelManager::instance.get();
    TruckRouteEvents* route = TruckRouteEvents::instance.get();
    if (!manager || !route) return nullptr;
    const int passed = route->count;
    const int gates = static_cast<int>(manager->checkpoints.size());
    if (passed >= 0 && passed < gates) return manager->checkpoints[static_cast<size_t>(passed)].get();
    return manager->finishoint.get();
}

void GuideArrowAim::Update() {
    GameObject* target = NextTarget();
    if (!target) {
        Log::WarningOnce(std::string(kTypeName) + ".target",
                         std::string(kTypeName) + " on '" + gameObject().Path() +
                             "': no level route to point along (no level manager, truck or next target)");
        return;
    }
    transform().LookAt(target->transform().position());
}

}  // namespace hh
