#pragma once
// The hood and wheel camera anchors of a vehicle: objects among its children where the driving camera sits
// in its hood and wheel views. The hood anchor sways a little with the vehicle's acceleration (the camera
// parented to it feels the bumps and the braking); SettleShake puts it back at rest at once.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec3.h"

namespace hh {

class Transform;
template <class T>
class Describer;

class VehicleCameraMounts : public Component {
    HH_COMPONENT(VehicleCameraMounts)
  public:
    Ref<GameObject> hoodMount;
    Ref<GameObject> wheelMount;
    float hoodShake = 0.004f;     // metres of sway per m/s^2 of acceleration
    float maxShake = 0.06f;       // metres
    float shakeResponse = 10.0f;  // how fast the sway follows, per second

    static void describe(Describer<VehicleCameraMounts>& d);

    // The anchors, or nullptr when the template names none.
    Transform* hood() const;
    Transform* wheel() const;
    // Back to rest, forgetting the motion so far.
    void SettleShake();
    Vec3 shakeOffset() const { return offset_; }

    void Start() override;
    void FixedUpdate() override;

  private:
    Vec3 VehicleVelocity() const;

    Vec3 hoodRest_;
    bool hasRest_ = false;
    Vec3 offset_;
    Vec3 lastVelocity_;
    bool hasVelocity_ = false;
};

}  // namespace hh
