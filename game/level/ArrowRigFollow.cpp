/*
 * Follows one target from a numbered list, using the inherited chase movement each LateUpdate.
 * Start must select a target first, and SwitchTarget can change it later.
 */
#include "game/level/ArrowRigFollow.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/Describer.h"

namespace hh {

void ArrowRigFollow::describe(Describer<ArrowRigFollow>& d) {
    d.base<ChaseCamera>();
    d.field("cameraTargets", &ArrowRigFollow::cameraTargets)
        .field("CameraTarget", &ArrowRigFollow::CameraTarget);
    d.operation("SwitchTarget", &ArrowRigFollow::SwitchTarget);
}

void ArrowRigFollow::Start() {
    SwitchTarget(1);
}

void ArrowRigFollow::LateUpdate() {
    Follow(Time::DeltaTime());
}

void ArrowRigFollow::SwitchTarget(int id) {
    // Rejects 0 and negatives before the cast to an unsigned index.
    if (id < 1 || id > static_cast<int>(cameraTargets.size())) {
        Log::Warning(std::string(kTypeName) + " on '" + gameObject().Path() + "': no target number " +
                     std::to_string(id) + " (" + std::to_string(cameraTargets.size()) + " targets)");
        return;
    }
    // Number 2 reads index 1. CameraTarget and the inherited `target` are set together so they
    // agree.
    CameraTarget = cameraTargets[static_cast<size_t>(id - 1)];
    target = CameraTarget;
}

}  // namespace hh
