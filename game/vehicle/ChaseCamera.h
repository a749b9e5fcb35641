#pragma once
// What both chase cameras share: the followed object, the view (`distance` behind, `height` above), the
// damping rates, and the step that takes the camera one frame closer: ease its yaw and height toward the
// target's, sit `distance` behind the target along the eased yaw, then look at the target (at `lookHeight`
// above its origin: 0, the origin itself, unless a scene raises it to look over a tall vehicle at the road
// ahead). Blends move rate × frame time of the remaining gap (all of it at most), the yaw the shorter way
// round.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace hh {

template <class T>
class Describer;

class ChaseCamera : public Component {
  public:
    Ref<GameObject> target;
    float distance = 6.0f;
    float height = 1.5f;
    float heightDamping = 2.0f;
    float rotationDamping = 3.0f;
    float lookHeight = 0.0f;  // metres above the target's origin the camera looks at

    // One step over `dt` seconds; nothing without a target.
    void Follow(float dt);

    static void describe(Describer<ChaseCamera>& d);
};

}  // namespace hh
