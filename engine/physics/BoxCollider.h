#pragma once
// An oriented box: `size` full extents in local axes, centred at `center`; scaled by the object's scale.
#include "engine/physics/Collider.h"

namespace hh {

class BoxCollider : public Collider {
    HH_COMPONENT(BoxCollider)
  public:
    Vec3 center;
    Vec3 size = Vec3::One();

    static void describe(Describer<BoxCollider>& d);

    std::unique_ptr<btCollisionShape> BuildShape(Vec3 scale) override;
    Vec3 ShapeCenter() const override { return center; }
    std::span<const std::byte> ShapeFields() const override { return Adjacent(center, size); }
};

}  // namespace hh
