#pragma once
// What a truck throws up as it is driven: dust from the tyres when it is driven hard, and sparks where it
// hits something hard. Both sit on the truck (the object with its Rigidbody and VehicleController) and fire a
// ParticleSystem of their own, placed by the level generator.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace hh {

template <class T>
class Describer;
class ParticleSystem;

// Dust from the grounded wheels while the truck brakes hard, slides sideways, or spins its tyres pulling
// away: the harder, the thicker.
class WheelDustEmitter : public Component {
    HH_COMPONENT_AS(WheelDustEmitter, "WheelDust")
  public:
    Ref<ParticleSystem> particles;
    float puffsPerSecond = 16.0f;  // per wheel, at full strength
    float minSpeed = 8.0f;         // km/h below which braking raises no dust
    float slideSpeed = 1.5f;       // m/s sideways from which a slide starts to show

    static void describe(Describer<WheelDustEmitter>& d);
    void Update() override;

    // 0..1 from what the truck is doing (exposed for tests).
    float Strength() const;

  private:
    float owed_ = 0.0f;
};

// Sparks at the contact point when the truck hits something at speed.
class ImpactSparkEmitter : public Component {
    HH_COMPONENT_AS(ImpactSparkEmitter, "ImpactSparks")
  public:
    Ref<ParticleSystem> particles;
    float minImpactSpeed = 4.0f;  // m/s of closing speed
    int sparksPerMetrePerSecond = 6;

    static void describe(Describer<ImpactSparkEmitter>& d);
    void OnCollisionEnter(const Collision& collision) override;
};

}  // namespace hh
