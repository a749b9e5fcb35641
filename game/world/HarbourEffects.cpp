/*
 * Two independent components fire particle bursts, one when a non-kinematic body enters a trigger,
 * the other when a watched object goes inactive. The first limits itself by the time of its last
 * burst; the second compares the gate's state with the previous frame's. Neither emits without a
 * particle system.
 */
#include "game/world/HarbourEffects.h"

#include "engine/core/Runtime.h"
#include "engine/data/Describer.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"

namespace hh {

// ------------------------------------------------------------------------------------------ sea splash

void SeaSplashEmitter::describe(Describer<SeaSplashEmitter>& d) {
    d.field("particles", &SeaSplashEmitter::particles)
        .field("surfaceHeight", &SeaSplashEmitter::surfaceHeight)
        .field("quietSeconds", &SeaSplashEmitter::quietSeconds);
}

void SeaSplashEmitter::OnTriggerEnter(Collider& other) {
    ParticleSystem* ps = particles.get();
    Rigidbody* body = other.attachedRigidbody();
    if (!ps || !body || body->isKinematic) return;
    const double now = runtime().time().time;
    // The time is kept per emitter, so a different body entering within quietSeconds makes no
    // splash either.
    if (now - lastSplash_ < quietSeconds) return;
    lastSplash_ = now;
    Vec3 at = body->transform().position();
    // The height comes from this object, since the body's own centre may be above or below the
    // water line on entry.
    at.y = transform().position().y + surfaceHeight;
    ps->EmitAt(at, ps->burstCount, body->velocity() * 0.15f);
}

// ------------------------------------------------------------------------------------------ gate pulse

void GateLightPulse::describe(Describer<GateLightPulse>& d) {
    d.field("gate", &GateLightPulse::gate)
        .field("particles", &GateLightPulse::particles)
        .field("beamHeight", &GateLightPulse::beamHeight)
        .field("beamWidth", &GateLightPulse::beamWidth);
}

void GateLightPulse::Update() {
    GameObject* g = gate.get();
    const bool active = g && g->activeInHierarchy();
    // Fires on the change from active to inactive; a gate that is inactive from the start gives no
    // pulse.
    if (wasActive_ && !active && g) {
        if (ParticleSystem* ps = particles.get()) {
            // Along the beam, a handful of points, so the whole bar flares.
            const Transform& t = g->transform();
            constexpr int kPoints = 7;
            // Integer division: a burst of 30 gives 4 per point, 28 in all, and one below 7 still
            // gives 1 each.
            const int per = std::max(1, ps->burstCount / kPoints);
            for (int i = 0; i < kPoints; ++i) {
                // Spreads i = 0..6 evenly from -0.5 to 0.5 of the width: at 12, from -6 to 6 in
                // steps of 2.
                const float x = (static_cast<float>(i) / (kPoints - 1) - 0.5f) * beamWidth;
                ps->EmitAt(t.TransformPoint({x, beamHeight, 0.0f}), per);
            }
        }
    }
    wasActive_ = active;
}

}  // namespace hh
