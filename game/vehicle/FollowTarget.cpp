/*
 * Start's tag lookup overwrites a target from scene data; each Update then turns toward that
 * object, or does nothing when none exists.
 */
#include "game/vehicle/FollowTarget.h"

#include "engine/core/Runtime.h"
#include "engine/data/Describer.h"

namespace hh {

void FollowTarget::Start() { target = runtime().FindWithTag("EndPoint"); }

void FollowTarget::Update() {
    if (GameObject* t = target.get()) transform().LookAt(t->transform().position());
}

void FollowTarget::describe(Describer<FollowTarget>& d) { d.field("target", &FollowTarget::target); }

}  // namespace hh
