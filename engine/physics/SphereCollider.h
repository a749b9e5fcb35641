#pragma once
// A sphere of `radius` around `center`; the largest axis of the object's scale scales the radius.
#include "engine/physics/Collider.h"

namespace hh {

class SphereCollider : public Collider {
    HH_COMPONENT(SphereCollider)
  public:
    Vec3 center;
    float radius = 0.5f;

    static void describe(Describer<SphereCollider>& d);

    std::unique_ptr<btCollisionShape> BuildShape(Vec3 scale) override;
    Vec3 ShapeCenter() const override { return center; }
    std::span<const std::byte> ShapeFields() const override { return Adjacent(center, radius); }
};

}  // namespace hh
