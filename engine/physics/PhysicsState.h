#pragma once
// The world's records of its components (internal to engine/physics and the driving package). A record lives
// from the component's registration to its unregistration; the Bullet objects in it are owned by it.
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace hh {

class Collider;
class Rigidbody;
struct BodyState;

inline btVector3 ToBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
inline btTransform ToBt(Vec3 p, Quat q) {
    return btTransform(ToBt(q), ToBt(p));
}

namespace physics_detail {
// Poses that differ by less than this (relative) count as unchanged.
constexpr float kPoseEpsilon = 1e-6f;
}  // namespace physics_detail

// What a Bullet collision object's user pointer leads to.
enum class OwnerKind : int { None = 0, Body = 1, Collider = 2 };

// How a collision object takes part in broadphase filtering.
enum class Motion : int { Static = 0, Kinematic = 1, Dynamic = 2 };

struct ColliderState {
    Collider* owner = nullptr;
    uint64_t id = 0;  // registration order; keys contact pairs deterministically
    std::unique_ptr<btCollisionShape> shape;
    // The shape a rebuild replaced, kept until no compound or object of Bullet's points at it any more.
    std::unique_ptr<btCollisionShape> retiredShape;
    // What the shape was built from: the words of the collider's shape fields (where they lie in the
    // component, from Collider::ShapeFields when it registered), or its ShapeKey() for one without them.
    static constexpr uint32_t kMaxFieldWords = 8;
    const std::byte* fields = nullptr;
    uint32_t fieldWords = 0;
    std::array<uint32_t, kMaxFieldWords> builtFields{};
    uint64_t shapeKey = 0;
    Vec3 builtCenter;           // its ShapeCenter() then (the fields or the key cover it)
    bool rebuildAsked = false;  // PhysicsWorld::MarkDirty
    Vec3 shapeScale{1, 1, 1};
    uint64_t scaleVersion = 0;  // the Transform's world version when shapeScale was last checked
    bool builtAsHull = false;
    bool trigger = false;       // isTrigger as applied
    BodyState* body = nullptr;  // the body this collider rides on
    int childIndex = -1;        // index in the body's compound (solid colliders on a body)
    // Static colliders and triggers are objects of their own.
    std::unique_ptr<btCollisionObject> object;
    Vec3 placedPos;
    Quat placedRot;
    // What the placement was worked out from: while the Transform's world version and the shape's centre
    // stay the same, the collider has not moved and costs nothing to sync.
    uint64_t placedVersion = 0;
    Vec3 placedCenter;
    bool dirty = true;  // placement must be worked out again
    // Its own object was placed, moved or reshaped since the last step began (it is awake for the next).
    bool movedSinceStep = true;
    bool warnedHull = false;
    // A static solid that moved lately: ray probes look at it on every cast until it has been still for a
    // while (it then counts as resting again, and the probes' zones are worked out anew).
    bool restless = false;
    int stillSteps = 0;
};

struct BodyAction {
    btActionInterface* action = nullptr;
    std::function<void()> bodyGone;
};

struct BodyState {
    Rigidbody* owner = nullptr;
    uint64_t id = 0;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;  // made once per registration; its address never changes
    // The body tree it belongs to (the id of the tree's top body): a kinematic body among the objects of
    // another body rides along with it (a traffic car's dented shell under the car) and joins that body's
    // tree; any other body is a tree of its own. Nothing within one tree makes pairs.
    uint64_t treeId = 0;
    std::vector<ColliderState*> solids;  // compound children, in child order
    std::vector<ColliderState*> riders;  // triggers that follow the body
    bool inWorld = false;
    bool built = false;
    // Settings as applied to Bullet.
    float mass = -1.0f;
    float requestedMass = -1.0f;  // the field's value when last checked (a bad one is logged once)
    float drag = -1.0f, angularDrag = -1.0f;
    bool kinematic = false;
    bool gravity = true;
    int constraints = -1;
    Vec3 com;
    Motion motion = Motion::Dynamic;
    // The Transform pose as last read or written, to notice code moving the object.
    Vec3 poseP;
    Quat poseR;
    uint64_t poseVersion = 0;  // the Transform's world version when poseP/poseR were taken
    bool posed = false;
    // Bullet holds the pose the last step's sync gave this kinematic body, made from poseP and poseR.
    bool heldPose = false;
    int stillSteps = 0;      // steps since a kinematic body last moved
    Vec3 preStepVelocity;    // velocity at the start of the current step (for collision records)
    Vec3 kinematicVelocity;  // how fast a kinematic body's Transform moved in the last step
    Vec3 kinematicAngular;
    std::vector<BodyAction> actions;
};

}  // namespace hh
