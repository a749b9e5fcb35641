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

class rotatecamera : public Component {
    HH_COMPONENT(rotatecamera)
public:
    Ref<GameObject> target;
    float speedMod = 2.0f;

    const Vec3& circlingPoint() const { return point_; }

    void Start() override;
    void Update() override;

    static void describe(Describer<rotatecamera>& d);

private:
    Vec3 point_;
    bool hasPoint_ = false;
};

}  // namespace hh
