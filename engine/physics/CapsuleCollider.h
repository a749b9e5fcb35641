#pragma once
// A capsule around `center`: `height` is the full length including both caps, along the local axis named by
// `direction` (0 = x, 1 = y, 2 = z).
#include "engine/physics/Collider.h"

namespace hh {

class CapsuleCollider : public Collider {
    HH_COMPONENT(CapsuleCollider)
  public:
    Vec3 center;
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

    static void describe(Describer<CapsuleCollider>& d);

    std::unique_ptr<btCollisionShape> BuildShape(Vec3 scale) override;
    Vec3 ShapeCenter() const override { return center; }
    std::span<const std::byte> ShapeFields() const override {
        return Adjacent(center, radius, height, direction);
    }
};

}  // namespace hh
