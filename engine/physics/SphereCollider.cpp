/*
 * Builds the Bullet sphere for a collider from its radius and the object's scale, and registers
 * its two fields for description.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/Describer.h"
#include "engine/physics/PhysicsState.h"

namespace hh {

void SphereCollider::describe(Describer<SphereCollider>& d) {
    d.base<Collider>();
    d.field("center", &SphereCollider::center).field("radius", &SphereCollider::radius);
}

std::unique_ptr<btCollisionShape> SphereCollider::BuildShape(Vec3 scale) {
    float r = radius * std::max({scale.x, scale.y, scale.z});
    // Radius 0.5 at scale (1, 2, 3) gives 1.5. The finite test is needed because a NaN would pass
    // the `<=` comparison.
    if (!std::isfinite(r) || r <= 0.0f) {
        Log::Warning("SphereCollider on '" + gameObject().Path() + "': radius " + std::to_string(radius) +
                     " at this scale is not positive; it collides with nothing");
        return nullptr;
    }
    return std::make_unique<btSphereShape>(r);
}

}  // namespace hh
