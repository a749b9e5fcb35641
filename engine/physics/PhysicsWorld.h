#pragma once
// The physics service: one Bullet world per runtime, stepped once per fixed physics step (0.02 s). Around the
// Bullet step it keeps bodies and colliders in line with their components and Transforms, and afterwards it
// delivers trigger enter/stay/exit and collision enter/stay/exit to the components of both objects (and of
// the object owning the rigid body of a child collider), each call guarded by Runtime::Guard.
//
// Disabling a collider or deactivating its object ends its contacts: the other side hears the exit with the
// next events delivered (at once when it happens inside a handler, else at the next physics step). A removed
// object is gone by then, so no event names it or reaches it. Handlers hear events even while their own
// component is disabled, as long as their object is active.
//
// Components find the world with PhysicsWorld::Of(runtime); the app adds it at start-up, and the first
// collider or rigid body of a runtime without one adds it.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Service.h"
#include "engine/math/Vec3.h"
#include "engine/physics/Physics.h"

class btActionInterface;
class btDiscreteDynamicsWorld;
class btRigidBody;

namespace hh {

class Collider;
class RayProbe;
class Rigidbody;
class Runtime;
struct BodyState;
struct ColliderState;

class PhysicsWorld : public Service {
  public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The runtime's world, added if it has none yet.
    static PhysicsWorld& Of(Runtime& runtime);
    // The current runtime's world, or nullptr.
    static PhysicsWorld* Current();

    void PhysicsStep(Runtime& runtime, float step) override;

    Vec3 gravity() const;
    void SetGravity(Vec3 g);
    void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;

    // ---- queries (see Physics.h); `ignore` leaves out the colliders riding on that body.
    bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                 QueryTriggerInteraction triggers, const Rigidbody* ignore = nullptr);
    // The default ray (default layers, triggers ignored), skipping Bullet while the probe knows nothing
    // solid can be on it.
    bool Raycast(RayProbe& probe, Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance);
    std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                                       QueryTriggerInteraction triggers);
    // Applies pending registrations and moves static colliders and kinematic bodies to their Transforms.
    void SyncTransforms();

    // ---- registration, by the components themselves
    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void Register(Rigidbody& body);
    void Unregister(Rigidbody& body);
    // The collider's shape or trigger flag changed in a way polling cannot see (a new mesh object).
    void MarkDirty(Collider& collider);

    // ---- for the driving package
    btDiscreteDynamicsWorld* bulletWorld();
    // The body's Bullet object, created now if the body is registered but not built yet.
    btRigidBody* BulletBodyOf(Rigidbody& body);
    // An action stepped with the world while `body` exists; when the body leaves the world the action is
    // taken out first and `bodyGone` runs (the owner then drops its pointers).
    void AddBodyAction(Rigidbody& body, btActionInterface* action, std::function<void()> bodyGone);
    void RemoveBodyAction(btActionInterface* action);
    // Nearest solid hit for a wheel ray: triggers and `ignore`'s own colliders are skipped. Usable during the
    // Bullet step (no registration work is done).
    bool WheelRay(Vec3 from, Vec3 to, const Rigidbody* ignore, RaycastHit& hit);

    // ---- taps for benchmarks: what the world hands Bullet. `beforeStep` runs just before each Bullet step,
    // with the actions stepped with the world (the vehicles); `ray` for each ray game code casts through
    // Bullet (the wheels' rays, which a vehicle casts inside the step, are not among them). Empty to stop.
    struct Taps {
        std::function<void(btDiscreteDynamicsWorld&, const std::vector<btActionInterface*>&, float)>
            beforeStep;
        std::function<void(Vec3 from, Vec3 to)> ray;
    };
    void SetTaps(Taps taps);

    // ---- statistics for tests and benchmarks
    int BodyCount() const;
    int ColliderCount() const;
    int ContactPairCount() const;
    int64_t StepCount() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace hh
