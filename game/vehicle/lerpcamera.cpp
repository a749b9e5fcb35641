/*
 * Sets its own rotation each frame to a blend of two other objects' rotations, weighted by the
 * time since start.
 */
#include "game/vehicle/lerpcamera.h"

#include "engine/core/Time.h"
#include "engine/data/Describer.h"

namespace hh {

void lerpcamera::Update() {
    GameObject* a = from.get();
    GameObject* b = to.get();
    if (!a || !b) return;
    // At a speed of 0.1 this reaches 1 after ten seconds.
    const float t = static_cast<float>(Time::SinceStart()) * speed;
    transform().SetRotation(Quat::Lerp(a->transform().rotation(), b->transform().rotation(), t));
}

void lerpcamera::describe(Describer<lerpcamera>& d) {
    d.field("from", &lerpcamera::from).field("to", &lerpcamera::to).field("speed", &lerpcamera::speed);
}

}  // namespace hh
