/*
 * Chooses which vehicle the inherited follow works on. Start takes the first list entry,
 * SwitchCameraTarget replaces it on request, and LateUpdate hands the frame time to Follow.
 */
#include "game/vehicle/ShowroomChaseCamera.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/Describer.h"

namespace hh {

void ShowroomChaseCamera::Start() {
    SwitchCameraTarget(1);
}

void ShowroomChaseCamera::SwitchCameraTarget(int id) {
    // An empty list rejects every id, including the 1 passed by Start.
    if (id < 1 || id > static_cast<int>(cameraTaget.size())) {
        Log::Warning(std::string(kTypeName) + " on '" + gameObject().Path() + "': camera target " +
                     std::to_string(id) + " is outside its " + std::to_string(cameraTaget.size()) +
                     " targets; the camera keeps its target");
        return;
    }
    // With three entries, id 3 reads index 2.
    target = cameraTaget[static_cast<size_t>(id - 1)];
}

void ShowroomChaseCamera::LateUpdate() {
    Follow(Time::DeltaTime());
}

void ShowroomChaseCamera::describe(Describer<ShowroomChaseCamera>& d) {
    d.base<ChaseCamera>();
    d.field("cameraTaget", &ShowroomChaseCamera::cameraTaget);
    d.operation("SwitchCameraTarget", &ShowroomChaseCamera::SwitchCameraTarget);
}

}  // namespace hh
