/*
 * Builds a Bullet capsule along a chosen local axis. Scale along that axis stretches the height,
 * and the larger scale of the other two widens the radius, as the cross-section has to stay round.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/Describer.h"
#include "engine/physics/PhysicsState.h"

namespace hh {

void CapsuleCollider::describe(Describer<CapsuleCollider>& d) {
    d.base<Collider>();
    d.field("center", &CapsuleCollider::center)
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction);
}

std::unique_ptr<btCollisionShape> CapsuleCollider::BuildShape(Vec3 scale) {
    int axis = direction;
    if (axis < 0 || axis > 2) {
        Log::Warning("CapsuleCollider on '" + gameObject().Path() + "': direction " +
                     std::to_string(direction) + " is not 0, 1 or 2; using 1 (y)");
        axis = 1;
    }
    float along = scale[axis];
    // The modulo wraps to the two other axes: for axis 2 they are 0 and 1.
    float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    float r = radius * across;
    float h = height * along;
    // Only the radius must be positive; a zero or negative height still gives a sphere.
    if (!std::isfinite(r + h) || r <= 0.0f) {
        Log::Warning("CapsuleCollider on '" + gameObject().Path() + "': radius " + std::to_string(radius) +
                     " at this scale is not positive; it collides with nothing");
        return nullptr;
    }
    // The height includes both caps; a capsule shorter than its diameter is a sphere.
    float cylinder = std::max(0.0f, h - 2.0f * r);
    // Bullet takes the distance between the cap centres: radius 0.5 with height 2 passes 1, and
    // with height 0.8 passes 0.
    switch (axis) {
        case 0:
            return std::make_unique<btCapsuleShapeX>(r, cylinder);
        case 2:
            return std::make_unique<btCapsuleShapeZ>(r, cylinder);
        default:
            return std::make_unique<btCapsuleShape>(r, cylinder);
    }
}

}  // namespace hh
