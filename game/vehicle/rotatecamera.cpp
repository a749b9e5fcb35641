/*
 * Start stores the target's position once and Update orbits that stored point, so later movement
 * of the target has no effect.
 */
#include "game/vehicle/rotatecamera.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/Describer.h"

namespace hh {

void rotatecamera::Start() {
    GameObject* t = target.get();
    if (!t) {
        Log::Warning("rotatecamera on '" + gameObject().Path() + "' has no target; the camera stays put");
        return;
    }
    point_ = t->transform().position();
    hasPoint_ = true;
    transform().LookAt(point_);
}

void rotatecamera::Update() {
    if (!hasPoint_) return;
    // The default speedMod of 2 gives 40 degrees a second, a full circle in 9 seconds.
    transform().RotateAround(point_, Vec3::Up(), 20.0f * speedMod * Time::DeltaTime());
}

void rotatecamera::describe(Describer<rotatecamera>& d) {
    d.field("target", &rotatecamera::target).field("speedMod", &rotatecamera::speedMod);
}

}  // namespace hh
