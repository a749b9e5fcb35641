/*
 * Builds a Bullet box from full extents and a per-axis scale, or nothing when the result has no
 * volume. The centre stays out of the shape; ShapePose adds it when the collider is placed.
 */
#include "engine/physics/BoxCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/Describer.h"
#include "engine/physics/PhysicsState.h"

namespace hh {

void BoxCollider::describe(Describer<BoxCollider>& d) {
    d.base<Collider>();
    d.field("center", &BoxCollider::center).field("size", &BoxCollider::size);
}

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(Vec3 scale) {
    Vec3 half = Vec3::Scale(size, scale) * 0.5f;
    half = {std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)};
    float smallest = std::min({half.x, half.y, half.z});
    // One NaN or infinite half extent makes the whole sum non-finite, and a box flat on one axis
    // fails the second test.
    if (!std::isfinite(half.x + half.y + half.z) || smallest <= 0.0f) {
        Log::Warning("BoxCollider on '" + gameObject().Path() + "': size (" + std::to_string(size.x) + ", " +
                     std::to_string(size.y) + ", " + std::to_string(size.z) +
                     ") at this scale is not a solid box; it collides with nothing");
        return nullptr;
    }
    // Bullet keeps its collision margin inside the box; thin boxes get a margin that fits.
    auto shape = std::make_unique<btBoxShape>(ToBt(half));
    // Half extents of 0.2 and up get 0.04; a half extent of 0.05 gets 0.01.
    shape->setMargin(std::min(0.04f, smallest * 0.2f));
    shape->setImplicitShapeDimensions(ToBt(half) - btVector3(1, 1, 1) * shape->getMargin());
    return shape;
}

}  // namespace hh
