/*
 * Forwards static queries and settings to the current physics world, looked up afresh on each
 * call. Without a world, queries find nothing, setters do nothing and gravity() gives a default.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace hh {

GameObject* RaycastHit::gameObject() const {
    return collider ? &collider->gameObject() : nullptr;
}

Transform* RaycastHit::transform() const {
    // The body comes first, so for a collider on a child object this differs from the Transform of
    // gameObject(), which stays the child.
    if (rigidbody) return &rigidbody->transform();
    return collider ? &collider->transform() : nullptr;
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    PhysicsWorld* w = PhysicsWorld::Current();
    // Without a world the && stops early and `hit` keeps whatever the caller had in it.
    return w && w->Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    // Scratch result: the full overload does the work and only its yes or no is passed on.
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(RayProbe& probe, Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance) {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w && w->Raycast(probe, origin, direction, hit, maxDistance);
}

std::vector<RaycastHit> Physics::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w ? w->RaycastAll(origin, direction, maxDistance, layerMask, triggers) : std::vector<RaycastHit>{};
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    // A setting made while there is no world is dropped, not kept for a later one.
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->IgnoreLayerCollision(layer1, layer2, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    PhysicsWorld* w = PhysicsWorld::Current();
    // False without a world, which reads as the two layers colliding.
    return w && w->GetIgnoreLayerCollision(layer1, layer2);
}

Vec3 Physics::gravity() {
    PhysicsWorld* w = PhysicsWorld::Current();
    return w ? w->gravity() : Vec3{0.0f, -9.81f, 0.0f};
}

void Physics::SetGravity(Vec3 g) {
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->SetGravity(g);
}

void Physics::SyncTransforms() {
    // Call it between moving a Transform and casting a ray in the same frame, or the ray meets the
    // earlier pose.
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->SyncTransforms();
}

}  // namespace hh
