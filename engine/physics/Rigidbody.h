#pragma once
// A rigid body: the object (with the colliders on it and its children) moves under physics. A dynamic body
// writes its pose to the object's Transform after every physics step; a kinematic one follows its Transform
// and pushes dynamic bodies out of its way without being pushed itself. Scene fields are read at every
// physics step, so game code may change them directly (`rb->isKinematic = false;`).
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/physics/WorldHandle.h"

class btRigidBody;

namespace hh {

struct BodyState;
template <class T>
class Describer;

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// Bits of Rigidbody::constraints.
enum RigidbodyConstraints : int {
    kFreezeNone = 0,
    kFreezePositionX = 1 << 1,
    kFreezePositionY = 1 << 2,
    kFreezePositionZ = 1 << 3,
    kFreezeRotationX = 1 << 4,
    kFreezeRotationY = 1 << 5,
    kFreezeRotationZ = 1 << 6,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
    kFreezeAll = kFreezePosition | kFreezeRotation,
};

class Rigidbody : public Component {
    HH_COMPONENT(Rigidbody)
  public:
    float mass = 1.0f;          // kilograms
    float drag = 0.0f;          // linear damping per second
    float angularDrag = 0.05f;  // angular damping per second
    bool useGravity = true;
    bool isKinematic = false;
    bool freezeRotation = false;  // same as kFreezeRotation in `constraints`
    int constraints = kFreezeNone;
    Vec3 centerOfMass;  // in the object's local axes

    static void describe(Describer<Rigidbody>& d);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // World velocity in m/s (a kinematic body reports how fast its Transform moved in the last step).
    Vec3 velocity() const;
    void SetVelocity(Vec3 v);
    // World angular velocity in radians per second.
    Vec3 angularVelocity() const;
    void SetAngularVelocity(Vec3 w);
    // Velocity of a world point riding on the body.
    Vec3 GetPointVelocity(Vec3 worldPoint) const;
    Vec3 worldCenterOfMass() const;

    // Forces act on the next physics step; impulses and velocity changes at once. Kinematic bodies ignore
    // them.
    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vec3 localForce, ForceMode mode = ForceMode::Force);
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(Vec3 localTorque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
    // Stops the body where it is.
    void Halt();

    // ---- for the physics world and the driving package
    BodyState* worldState() const { return state_.get(); }
    btRigidBody* bulletBody() const;

  private:
    friend class PhysicsWorld;
    WorldHandle<BodyState> state_;
    // Held until the body exists in the world.
    Vec3 pendingVelocity_;
    Vec3 pendingAngularVelocity_;
};

}  // namespace hh
