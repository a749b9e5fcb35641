/*
 * Keeps a list of vehicles and lets the inherited follow chase one of them. The choice is held in
 * the inherited target, set to the first entry by Start and changed by SwitchCameraTarget;
 * LateUpdate moves the camera.
 */
#include "game/vehicle/SmoothFollowCSharpVehicles.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/Describer.h"

namespace hh {

void SmoothFollowCSharpVehicles::Start() { SwitchCameraTarget(1); }

void SmoothFollowCSharpVehicles::SwitchCameraTarget(int id) {
    // Compared as signed numbers, so zero and negative ids are refused before the cast below.
    if (id < 1 || id > static_cast<int>(cameraTaget.size())) {
        Log::Warning("SmoothFollowCSharpVehicles on '" + gameObject().Path() + "': camera target " +
                     std::to_string(id) + " is outside its " + std::to_string(cameraTaget.size()) +
                     " targets; the camera keeps its target");
        return;
    }
    // Id 1 reads index 0.
    target = cameraTaget[static_cast<size_t>(id - 1)];
}

void SmoothFollowCSharpVehicles::LateUpdate() { Follow(Time::DeltaTime()); }

void SmoothFollowCSharpVehicles::describe(Describer<SmoothFollowCSharpVehicles>& d) {
    d.base<ChaseCamera>();
    d.field("cameraTaget", &SmoothFollowCSharpVehicles::cameraTaget);
    d.operation("SwitchCameraTarget", &SmoothFollowCSharpVehicles::SwitchCameraTarget);
}

}  // namespace hh
