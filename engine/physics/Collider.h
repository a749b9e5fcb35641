#pragma once
// Base of every collision shape on an object. A collider joins the physics world while it is enabled on an
// active object and leaves it when disabled (contacts it had end with exit events to the other side).
// Colliders under a Rigidbody (on its object or any child, up to the next Rigidbody) move with that body;
// the others are static. A trigger collider reports overlaps instead of pushing things apart.
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Vec3.h"
#include "engine/physics/WorldHandle.h"

class btCollisionShape;

namespace hh {

class Rigidbody;
struct ColliderState;
template <class T>
class Describer;

class Collider : public Component {
  public:
    bool isTrigger = false;

    // The fields every collider type shares; each type lists them with d.base<Collider>().
    static void describe(Describer<Collider>& d);

    // The rigid body this collider moves with, or nullptr for a static collider.
    Rigidbody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // ---- for the physics world
    // A Bullet shape for this collider at the given world scale (absolute values), centred at the collider's
    // own centre; nullptr (after one logged line) when the collider cannot be built.
    virtual std::unique_ptr<btCollisionShape> BuildShape(Vec3 scale) = 0;
    // Offset of the shape's centre in the object's local axes (before scale).
    virtual Vec3 ShapeCenter() const { return {}; }
    // Changes whenever a field that shapes the collider changes; the world rebuilds the shape then.
    virtual uint64_t ShapeKey() const = 0;
    // Convex shapes may ride on rigid bodies; a concave mesh is only static.
    virtual bool IsConvex() const { return true; }
    // The convex stand-in used when a concave collider rides on a rigid body.
    virtual std::unique_ptr<btCollisionShape> BuildHull(Vec3 scale);

    ColliderState* worldState() const { return state_.get(); }

  protected:
    // Inline: every collider's key is taken before every step.
    static uint64_t HashFloats(std::initializer_list<float> values, uint64_t seed = 1469598103934665603ull) {
        uint64_t h = seed;
        for (float v : values) h = (h ^ std::bit_cast<uint32_t>(v)) * 1099511628211ull;
        return h;
    }

  private:
    friend class PhysicsWorld;
    WorldHandle<ColliderState> state_;
};

}  // namespace hh
