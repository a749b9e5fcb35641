#pragma once
// What a collision handler is told about a contact with another object. Pointers name the other side and stay
// valid for the duration of the call (removals take effect at the end of the frame); don't keep them.
#include <vector>

#include "engine/math/Vec3.h"

namespace hh {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
    Vec3 point;               // world position, halfway between the two surfaces
    Vec3 normal;              // unit, pointing away from the other object's surface into this one
    float separation = 0.0f;  // negative while the shapes overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

struct Collision {
    // The other side: the collider touched, the object it sits on and the rigid body it belongs to (if any).
    GameObject* gameObject = nullptr;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    Transform* transform = nullptr;
    // Velocity of the other object relative to this one at the start of the step in which they touched (or of
    // the current step for stays and exits): a ball dropped on the ground reports an upward relative
    // velocity.
    Vec3 relativeVelocity;
    // Total impulse the solver applied on this object's side this step (newton seconds).
    Vec3 impulse;
    std::vector<ContactPoint> contacts;

    int contactCount() const { return static_cast<int>(contacts.size()); }
};

}  // namespace hh
