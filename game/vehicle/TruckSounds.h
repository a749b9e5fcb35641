#pragma once
// The truck's sounds: the engine loop, whose pitch climbs through the gears with the road speed and rises and
// swells with the throttle; the tyres squealing while they slide; and a knock for every hit, louder the
// harder the hit (roads and ground, tagged "Concrete", make none). Reads the VehicleController on the same
// object. The sounds rest while the game is paused (time scale 0).
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace hh {

template <class T>
class Describer;
class AudioSource;

class TruckSounds : public Component {
    HH_COMPONENT(TruckSounds)
  public:
    Ref<AudioSource> engine;   // plays the engine loop
    Ref<AudioSource> tyres;    // plays the squeal loop while sliding
    Ref<AudioSource> impacts;  // hits play on it, one over the other
    AudioClip impactClip;
    float idlePitch = 0.7f;
    float topPitch = 1.75f;  // at top speed in top gear, flat out
    int gears = 4;
    float idleVolume = 0.3f;
    float fullVolume = 0.85f;
    float squealFrom = 0.2f;  // sliding (0..1) below this is silent
    float squealVolume = 0.7f;
    float softestHit = 2.0f;   // m/s of relative speed heard at all
    float hardestHit = 18.0f;  // m/s heard at full volume

    static void describe(Describer<TruckSounds>& d);

    void Update() override;
    void OnCollisionEnter(const Collision& collision) override;

    // ---- what it plays, for tests
    float enginePitch() const { return pitch_; }
    float engineVolume() const { return volume_; }
    float squeal() const { return squeal_; }
    float lastHitVolume() const { return lastHit_; }

  private:
    void SetPaused(bool paused);

    float pitch_ = 0.0f;
    float volume_ = 0.0f;
    float squeal_ = 0.0f;
    float lastHit_ = 0.0f;
    double lastHitTime_ = -1.0;
    bool paused_ = false;
    bool started_ = false;
};

}  // namespace hh
