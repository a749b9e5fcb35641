/*
 * Turns a truck's motion and collisions into particle bursts. Each frame the dust emitter asks
 * Strength how hard the tyres are worked, adds the matching fraction of a puff to owed_ and emits
 * the whole puffs at the grounded wheels. Sparks keep no state: a collision's closing speed sets
 * their number, shared among its contact points.
 */
#include "game/world/VehicleEffects.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/data/Describer.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/vehicle/VehicleController.h"

namespace hh {

// ------------------------------------------------------------------------------------------ wheel dust

void WheelDustEmitter::describe(Describer<WheelDustEmitter>& d) {
    d.field("particles", &WheelDustEmitter::particles)
        .field("puffsPerSecond", &WheelDustEmitter::puffsPerSecond)
        .field("minSpeed", &WheelDustEmitter::minSpeed)
        .field("slideSpeed", &WheelDustEmitter::slideSpeed);
}

float WheelDustEmitter::Strength() const {
    const auto* controller = GetComponent<VehicleController>();
    const auto* body = GetComponent<Rigidbody>();
    if (!controller || !body || controller->GroundedWheelCount() == 0) return 0.0f;
    // The absolute speed makes reversing count as driving. Braking dust starts above a brake of
    // 0.4 and is full at 1.0, so 0.7 gives 0.5.
    const float kmh = std::fabs(controller->speed());
    // Hard braking at speed.
    float strength = kmh > minSpeed ? Mathf::Clamp01((controller->appliedBrake() - 0.4f) / 0.6f) : 0.0f;
    // A slide: the truck moving sideways over its tyres.
    const float sideways = std::fabs(Vec3::Dot(body->velocity(), transform().right()));
    // The strongest cause wins instead of the sum, which keeps the result within 0..1. With
    // slideSpeed 1.5, sliding at 1.5 m/s gives 0, at 3 gives 0.5 and at 4.5 gives 1.
    strength = std::max(strength, Mathf::Clamp01((sideways - slideSpeed) / (2.0f * slideSpeed)));
    // Pulling away at full power: the tyres spin for the first few metres.
    if (kmh < 20.0f && controller->appliedEngineForce() > 0.0f)
        strength = std::max(strength, 0.5f * Mathf::Clamp01(1.0f - kmh / 20.0f) *
                                          Mathf::Clamp01(controller->appliedEngineForce() / 12000.0f));
    return strength;
}

void WheelDustEmitter::Update() {
    ParticleSystem* ps = particles.get();
    const auto* controller = GetComponent<VehicleController>();
    if (!ps || !controller) return;
    const float strength = Strength();
    if (strength <= 0.0f) {
        owed_ = 0.0f;
        return;
    }
    // Carrying the fraction over keeps the rate independent of the frame rate: 16 puffs/s at full
    // strength adds 0.27 per 1/60 s frame, so the fourth frame reaches 1.07, emits 1 and keeps
    // 0.07.
    owed_ += strength * puffsPerSecond * Time::DeltaTime();
    const int puffs = static_cast<int>(owed_);
    if (puffs == 0) return;
    owed_ -= static_cast<float>(puffs);
    const auto* body = GetComponent<Rigidbody>();
    const Vec3 carried = body ? body->velocity() * 0.3f : Vec3::Zero();
    for (int i = 0; i < controller->WheelCount(); ++i) {
        const VehicleWheel& w = controller->wheels[static_cast<size_t>(i)];
        GameObject* wheel = w.wheel.get();
        if (!wheel || !controller->IsWheelGrounded(i)) continue;
        ps->EmitAt(wheel->transform().position() - Vec3(0.0f, w.radius * 0.8f, 0.0f), puffs, carried);
    }
}

// ------------------------------------------------------------------------------------------ sparks

void ImpactSparkEmitter::describe(Describer<ImpactSparkEmitter>& d) {
    d.field("particles", &ImpactSparkEmitter::particles)
        .field("minImpactSpeed", &ImpactSparkEmitter::minImpactSpeed)
        .field("sparksPerMetrePerSecond", &ImpactSparkEmitter::sparksPerMetrePerSecond);
}

void ImpactSparkEmitter::OnCollisionEnter(const Collision& collision) {
    ParticleSystem* ps = particles.get();
    if (!ps || collision.contacts.empty()) return;
    const float closing = collision.relativeVelocity.Magnitude();
    if (closing < minImpactSpeed) return;
    const int count = std::min(60, static_cast<int>(closing * static_cast<float>(sparksPerMetrePerSecond)));
    // Integer division shares the count: 4 m/s times 6 is 24, or 8 at each of 3 contacts. The
    // early return on empty contacts also keeps the divisor above zero.
    const int per = std::max(1, count / static_cast<int>(collision.contacts.size()));
    for (const ContactPoint& c : collision.contacts)
        ps->EmitAt(c.point + c.normal * 0.05f, per, c.normal * 2.0f);
}

}  // namespace hh
