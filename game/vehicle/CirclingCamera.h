#pragma once
// A camera circling a fixed point (the point where its target stood when the camera started) about the world
// up axis, always facing it: 20 × speedMod degrees per second.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec3.h"

namespace hh {

template <class T>
class Describer;

class CirclingCamera : public Component {
    HH_COMPONENT_AS(CirclingCamera, "rotatecamera")
  public:
    Ref<GameObject> target;
    float speedMod = 2.0f;

    const Vec3& circlingPoint() const { return point_; }

    void Start() override;
    void Update() override;

    static void describe(Describer<CirclingCamera>& d);

  private:
    Vec3 point_;
    bool hasPoint_ = false;
};

}  // namespace hh
