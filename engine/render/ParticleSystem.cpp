/*
 * Simulates a pool of short-lived particles on the CPU. Births, from a burst or from the stream,
 * go through EmitAt, which draws the launch direction, speed, life and tint from the system's own
 * random stream. Step then ages, removes and moves them, while ColorOf and SizeOf work out the
 * look from age on demand, so nothing about it needs storing. The pool is unordered: a death moves
 * the last particle into the gap.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/data/Describer.h"

namespace hh {

void ParticleSystem::Enlist(bool listed) {
    runtime().Index<ParticleSystem>().Set(*this, listed);
}

// The top 24 bits of the state are used: a float holds them exactly, and dividing by 2^24 gives a
// value from 0 up to but not including 1.
float ParticleSystem::Random01() {
    // Each system its own small stream, so headless runs stay repeatable.
    seed_ = seed_ * 1664525u + 1013904223u;
    return static_cast<float>(seed_ >> 8) / 16777216.0f;
}

void ParticleSystem::Emit(int count) {
    EmitAt(transform().position(), count);
}

void ParticleSystem::EmitAt(Vec3 point, int count, Vec3 carried) {
    // Lowering maxParticles below the number alive makes this negative; nothing is born then, and
    // the living fly on.
    const int room = std::max(0, maxParticles) - static_cast<int>(particles_.size());
    count = std::min(count, room);
    if (count <= 0) return;
    // A direction too short to normalise falls back to the object's up.
    Vec3 axis =
        transform().rotation() * (direction.SqrMagnitude() > 1e-8f ? direction.Normalized() : Vec3::Up());
    // Two directions across the axis, to lean each launch away from it.
    Vec3 side = Vec3::Cross(axis, std::fabs(axis.y) < 0.9f ? Vec3::Up() : Vec3::Right()).Normalized();
    // The axis and side are perpendicular unit vectors, so this one has unit length too. Up is
    // swapped for right above when the axis is nearly vertical, as the cross product would
    // otherwise vanish.
    Vec3 other = Vec3::Cross(axis, side);
    const float maxLean = std::clamp(spreadAngle, 0.0f, 180.0f) * Mathf::kDeg2Rad;
    for (int i = 0; i < count; ++i) {
        // Uniform over the cap of the sphere around the axis.
        const float cosLean = 1.0f - Random01() * (1.0f - std::cos(maxLean));
        const float sinLean = std::sqrt(std::max(0.0f, 1.0f - cosLean * cosLean));
        const float turn = Random01() * 2.0f * Mathf::kPi;
        Vec3 dir = axis * cosLean + (side * std::cos(turn) + other * std::sin(turn)) * sinLean;
        Particle p;
        p.position = point;
        // The offset is drawn per axis, up to emitRadius either way, so births fill a cube and not
        // a ball.
        if (emitRadius > 0.0f)
            p.position += Vec3(Random01() - 0.5f, Random01() - 0.5f, Random01() - 0.5f) * (2.0f * emitRadius);
        // With speed 3 and spread 0.4 the launch runs from 1.8 to 4.2 metres per second, before
        // the carried velocity is added.
        p.velocity = dir * (speed * (1.0f + speedSpread * (Random01() * 2.0f - 1.0f))) + carried;
        p.age = 0.0f;
        // The floor keeps life above zero, which ColorOf and SizeOf divide by.
        p.life = std::max(0.05f, lifetime * (1.0f + lifetimeSpread * (Random01() * 2.0f - 1.0f)));
        // The index is capped because the product can round up to the palette's size in float.
        p.tint =
            palette.empty()
                ? Color::White()
                : palette[std::min(palette.size() - 1, static_cast<size_t>(Random01() * palette.size()))];
        particles_.push_back(p);
    }
}

// The stream emits before the loop, so newborns age and move within the same step.
void ParticleSystem::Step(float dt) {
    if (dt <= 0.0f) return;
    if (emitting && emissionRate > 0.0f) {
        // At 10 per second and steps of 0.016 s, 0.16 is owed each time; the seventh step reaches
        // 1.12, emits one and keeps 0.12.
        owed_ += emissionRate * dt;
        const int births = static_cast<int>(owed_);
        // Taken off even if the pool is full, so dropped births do not pile up and burst out
        // later.
        owed_ -= static_cast<float>(births);
        Emit(births);
    }
    // The floor of 0 stops a long step with strong drag from reversing the velocity.
    const float keep = std::max(0.0f, 1.0f - drag * dt);
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.life) {
            // The index stays put, since the particle moved in here has not been stepped yet.
            particles_[i] = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity = (p.velocity + gravity * dt) * keep;
        p.position += p.velocity * dt;
        ++i;
    }
}

// Particles already alive fly on after emitting is switched off; only an idle, empty system skips
// the step.
void ParticleSystem::Update() {
    if (particles_.empty() && !emitting) return;
    Step(unscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime());
}

// The tint multiplies alpha too, so a translucent palette colour thins the particle through its
// whole life.
Color ParticleSystem::ColorOf(const Particle& p) const {
    const float t = Mathf::Clamp01(p.age / p.life);
    Color c = Color::Lerp(startColor, endColor, t);
    return Color(c.r * p.tint.r, c.g * p.tint.g, c.b * p.tint.b, c.a * p.tint.a);
}

// With the default sizes a particle halfway through its life is 0.55 metres across.
float ParticleSystem::SizeOf(const Particle& p) const {
    return Mathf::Lerp(startSize, endSize, Mathf::Clamp01(p.age / p.life));
}

void ParticleSystem::describe(Describer<ParticleSystem>& d) {
    d.field("maxParticles", &ParticleSystem::maxParticles)
        .field("lifetime", &ParticleSystem::lifetime)
        .field("lifetimeSpread", &ParticleSystem::lifetimeSpread)
        .field("speed", &ParticleSystem::speed)
        .field("speedSpread", &ParticleSystem::speedSpread)
        .field("direction", &ParticleSystem::direction)
        .field("spreadAngle", &ParticleSystem::spreadAngle)
        .field("emitRadius", &ParticleSystem::emitRadius)
        .field("gravity", &ParticleSystem::gravity)
        .field("drag", &ParticleSystem::drag)
        .field("startSize", &ParticleSystem::startSize)
        .field("endSize", &ParticleSystem::endSize)
        .field("startColor", &ParticleSystem::startColor)
        .field("endColor", &ParticleSystem::endColor)
        .field("palette", &ParticleSystem::palette)
        .field("additive", &ParticleSystem::additive)
        .field("emissionRate", &ParticleSystem::emissionRate)
        .field("emitting", &ParticleSystem::emitting)
        .field("burstCount", &ParticleSystem::burstCount)
        .field("unscaledTime", &ParticleSystem::unscaledTime);
    d.operation("Burst", &ParticleSystem::Burst);
}

}  // namespace hh
