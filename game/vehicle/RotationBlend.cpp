/*
 * Rereads both end rotations every frame, so either object may turn during the blend; while one is
 * missing the object keeps its own rotation.
 */
#include "game/vehicle/RotationBlend.h"

#include "engine/core/Time.h"
#include "engine/data/Describer.h"

namespace hh {

void RotationBlend::Update() {
    GameObject* a = from.get();
    GameObject* b = to.get();
    if (!a || !b) return;
    // At speed 0.1, five seconds give 0.5.
    const float t = static_cast<float>(Time::SinceStart()) * speed;
    transform().SetRotation(Quat::Lerp(a->transform().rotation(), b->transform().rotation(), t));
}

void RotationBlend::describe(Describer<RotationBlend>& d) {
    d.field("from", &RotationBlend::from)
        .field("to", &RotationBlend::to)
        .field("speed", &RotationBlend::speed);
}

}  // namespace hh
