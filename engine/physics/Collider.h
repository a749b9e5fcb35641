#pragma once
// Base of every collision shape on an object. A collider joins the physics world while it is enabled on an
// active object and leaves it when disabled (contacts it had end with exit events to the other side).
// Colliders under a Rigidbody (on its object or any child, up to the next Rigidbody) move with that body;
// the others are static. A trigger collider reports overlaps instead of pushing things apart.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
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
    // Offset of the shape's centre in the object's local axes (before scale). One of the fields below (or
    // covered by the key), as the world takes a shape found unchanged to keep the centre it was built with.
    virtual Vec3 ShapeCenter() const { return {}; }
    // The fields that shape the collider, as the bytes they occupy side by side in the object: before every
    // step the world compares them with the bytes it built the shape from, and rebuilds the shape when any
    // differs. Empty for a collider whose shape depends on more than its own fields (a mesh), which
    // overrides ShapeKey() instead.
    virtual std::span<const std::byte> ShapeFields() const { return {}; }
    // Changes whenever what shapes the collider changes; by default it is made from ShapeFields().
    virtual uint64_t ShapeKey() const;
    // Convex shapes may ride on rigid bodies; a concave mesh is only static.
    virtual bool IsConvex() const { return true; }
    // The convex stand-in used when a concave collider rides on a rigid body.
    virtual std::unique_ptr<btCollisionShape> BuildHull(Vec3 scale);

    ColliderState* worldState() const { return state_.get(); }

  protected:
    // The bytes from the first field to the end of the last, for ShapeFields(): the fields must follow one
    // another in the class with nothing between them (a gap is logged once, and the span then stops at it).
    template <class First, class... Rest>
    std::span<const std::byte> Adjacent(const First& first, const Rest&... rest) const {
        const auto* begin = reinterpret_cast<const std::byte*>(&first);
        const std::byte* end = begin + sizeof(First);
        bool gap = false;
        const auto extend = [&](const auto& field) {
            gap = gap || reinterpret_cast<const std::byte*>(&field) != end;
            if (!gap) end += sizeof(field);
        };
        (extend(rest), ...);
        if (gap) WarnFieldGap();
        return {begin, end};
    }

  private:
    void WarnFieldGap() const;

    friend class PhysicsWorld;
    WorldHandle<ColliderState> state_;
};

}  // namespace hh
