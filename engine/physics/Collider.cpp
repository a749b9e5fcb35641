#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/data/Describer.h"
#include "engine/physics/PhysicsState.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace hh {

void Collider::describe(Describer<Collider>& d) {
    d.field("isTrigger", &Collider::isTrigger);
}

Rigidbody* Collider::attachedRigidbody() const {
    if (ColliderState* s = state_.get(); s && !s->dirty) return s->body ? s->body->owner : nullptr;
    return GetComponentInParent<Rigidbody>();
}

void Collider::OnEnable() {
    PhysicsWorld::Of(runtime()).Register(*this);
}

void Collider::OnDisable() {
    if (!state_) return;
    if (auto* w = runtime().GetService<PhysicsWorld>()) w->Unregister(*this);
}

void Collider::OnDestroy() {
    OnDisable();
}

std::unique_ptr<btCollisionShape> Collider::BuildHull(Vec3 scale) {
    return BuildShape(scale);
}

}  // namespace hh
