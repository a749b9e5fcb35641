/*
 * Turns the camera about the spot its target held at Start. Later movement of the target has no
 * effect, since only the position was stored.
 */
#include "game/vehicle/CirclingCamera.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/Describer.h"

namespace hh {

void CirclingCamera::Start() {
    GameObject* t = target.get();
    if (!t) {
        Log::Warning(std::string(kTypeName) + " on '" + gameObject().Path() +
                     "' has no target; the camera stays put");
        return;
    }
    point_ = t->transform().position();
    hasPoint_ = true;
    transform().LookAt(point_);
}

void CirclingCamera::Update() {
    // A flag rather than a zero test, since the world origin is a valid point.
    if (!hasPoint_) return;
    transform().RotateAround(point_, Vec3::Up(), 20.0f * speedMod * Time::DeltaTime());
}

void CirclingCamera::describe(Describer<CirclingCamera>& d) {
    d.field("target", &CirclingCamera::target).field("speedMod", &CirclingCamera::speedMod);
}

}  // namespace hh
