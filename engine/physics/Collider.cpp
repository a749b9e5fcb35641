/*
 * Ties a collider's enabled life to its record in the physics world, and supplies the default
 * shape key and hull that collider types may override.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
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
    // A dirty record has yet to be placed again, so its body may be out of date and the hierarchy
    // is searched instead.
    if (ColliderState* s = state_.get(); s && !s->dirty) return s->body ? s->body->owner : nullptr;
    return GetComponentInParent<Rigidbody>();
}

void Collider::OnEnable() {
    PhysicsWorld::Of(runtime()).Register(*this);
}

void Collider::OnDisable() {
    // OnDestroy comes through here too, so a collider that already left must pass without effect.
    if (!state_) return;
    if (auto* w = runtime().GetService<PhysicsWorld>()) w->Unregister(*this);
}

void Collider::OnDestroy() {
    OnDisable();
}

uint64_t Collider::ShapeKey() const {
    uint64_t h = 1469598103934665603ull;
    // Multiplying after each XOR makes byte order count. With no fields the key is constant.
    for (std::byte b : ShapeFields()) h = (h ^ static_cast<uint64_t>(b)) * 1099511628211ull;
    return h;
}

void Collider::WarnFieldGap() const {
    static bool warned = false;
    if (warned) return;
    warned = true;
    Log::Error(std::string(TypeName()) +
               ": its shape fields do not lie side by side; changes to the later ones "
               "are not noticed");
}

std::unique_ptr<btCollisionShape> Collider::BuildHull(Vec3 scale) {
    return BuildShape(scale);
}

}  // namespace hh
