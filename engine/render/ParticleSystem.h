#pragma once
// Small bursts and streams of soft, camera-facing particles (dust, spray, sparks, confetti). Particles live
// in world space: they are born at the object (or a given point) and then fly on their own, slowed by drag,
// pulled by gravity, growing and fading from the start to the end colour and size over their life. The
// renderer draws every system's particles as instances of one quad, one call per system.
//
// Emission is either a stream (`emitting`, `emissionRate` per second) or bursts (Burst, Emit, EmitAt). The
// system steps in its every-frame call by scaled time, so pausing the game freezes it, unless
// `unscaledTime` (effects that celebrate a finished level while the game stands still).
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vec3.h"

namespace hh {

template <class T>
class Describer;

class ParticleSystem : public Component {
    HH_COMPONENT(ParticleSystem)
  public:
    int maxParticles = 200;                   // alive at once; further births are dropped
    float lifetime = 1.0f;                    // seconds
    float lifetimeSpread = 0.3f;              // share of the lifetime each particle may differ by
    float speed = 3.0f;                       // metres per second at birth
    float speedSpread = 0.4f;                 // share
    Vec3 direction = Vec3(0.0f, 1.0f, 0.0f);  // of the launch, in the object's axes
    float spreadAngle = 30.0f;                // degrees around `direction`; 180 throws every way
    float emitRadius = 0.0f;                  // births scatter within this many metres of the point
    Vec3 gravity = Vec3(0.0f, -9.81f, 0.0f);
    float drag = 1.0f;                       // share of the velocity lost per second
    float startSize = 0.3f, endSize = 0.8f;  // metres across
    Color startColor = Color::White();
    Color endColor = Color(1.0f, 1.0f, 1.0f, 0.0f);
    std::vector<Color> palette;  // when set, each particle takes one of these as its own tint (confetti)
    bool additive = false;       // glows: adds its light to what is behind
    float emissionRate = 10.0f;  // per second while emitting
    bool emitting = false;
    int burstCount = 30;
    bool unscaledTime = false;

    struct Particle {
        Vec3 position;
        Vec3 velocity;
        float age;
        float life;
        Color tint;
    };

    static void describe(Describer<ParticleSystem>& d);

    // Bound operation: a burst of `burstCount` at the object.
    void Burst() { Emit(burstCount); }
    void Emit(int count);
    // Births at a world point; `carried` is added to each launch velocity (a moving wheel's dust).
    void EmitAt(Vec3 point, int count, Vec3 carried = Vec3::Zero());
    // Moves time on by `dt` seconds (the every-frame call does this with the frame's step).
    void Step(float dt);
    void Clear() { particles_.clear(); }

    const std::vector<Particle>& particles() const { return particles_; }
    // How a particle looks now.
    Color ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;

    void Update() override;

  private:
    void Enlist(bool listed) override;
    float Random01();

    std::vector<Particle> particles_;
    float owed_ = 0.0f;  // births of the stream carried over to the next frame
    uint32_t seed_ = 0x9e3779b9u;
};

}  // namespace hh
