#pragma once
// Effects the harbour fires at moments of a run: a splash where a truck falls into the sea, and a pulse of
// light at a checkpoint gate as it is passed. Each fires a ParticleSystem placed beside it by the level
// generator.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace hh {

template <class T>
class Describer;
class ParticleSystem;

// On the sea's trigger: a body that drops in throws up spray at the water line where it went in.
class SeaSplashEmitter : public Component {
    HH_COMPONENT_AS(SeaSplashEmitter, "SeaSplash")
  public:
    Ref<ParticleSystem> particles;
    float surfaceHeight = -1.2f;  // the water line, metres from the sea object's origin
    float quietSeconds = 1.0f;    // one splash a body: more of its colliders follow within this time

    static void describe(Describer<SeaSplashEmitter>& d);
    void OnTriggerEnter(Collider& other) override;

  private:
    double lastSplash_ = -1e9;
};

// Beside a checkpoint gate: when the gate switches off (the truck has passed it), a burst of light from its
// beam. Watches the gate rather than its trigger, since the gate is gone by the time its trigger could tell.
class GateLightPulse : public Component {
    HH_COMPONENT_AS(GateLightPulse, "GatePulse")
  public:
    Ref<GameObject> gate;
    Ref<ParticleSystem> particles;
    float beamHeight = 6.4f;  // metres above the gate's origin
    float beamWidth = 12.0f;

    static void describe(Describer<GateLightPulse>& d);
    void Update() override;

  private:
    bool wasActive_ = false;
};

}  // namespace hh
