/*
 * Moves the hood camera anchor with the vehicle's acceleration. Start records the anchor's resting
 * local position, and each FixedUpdate differences the body's velocity, eases an offset toward the
 * resulting sway and writes rest plus offset. Without a hood anchor or a recorded rest position,
 * nothing moves.
 */
#include "engine/vehicle/VehicleCameraMounts.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/data/Describer.h"
#include "engine/physics/Rigidbody.h"

namespace hh {

void VehicleCameraMounts::describe(Describer<VehicleCameraMounts>& d) {
    d.field("hoodMount", &VehicleCameraMounts::hoodMount)
        .field("wheelMount", &VehicleCameraMounts::wheelMount)
        .field("hoodShake", &VehicleCameraMounts::hoodShake)
        .field("maxShake", &VehicleCameraMounts::maxShake)
        .field("shakeResponse", &VehicleCameraMounts::shakeResponse);
    d.operation("SettleShake", &VehicleCameraMounts::SettleShake);
}

Transform* VehicleCameraMounts::hood() const {
    GameObject* o = hoodMount.get();
    return o ? &o->transform() : nullptr;
}

Transform* VehicleCameraMounts::wheel() const {
    GameObject* o = wheelMount.get();
    return o ? &o->transform() : nullptr;
}

Vec3 VehicleCameraMounts::VehicleVelocity() const {
    Rigidbody* rb = GetComponentInParent<Rigidbody>();
    return rb ? rb->velocity() : Vec3{};
}

void VehicleCameraMounts::Start() {
    if (Transform* h = hood()) {
        hoodRest_ = h->localPosition();
        hasRest_ = true;
    }
}

void VehicleCameraMounts::SettleShake() {
    offset_ = {};
    hasVelocity_ = false;
    if (Transform* h = hood(); h && hasRest_) h->SetLocalPosition(hoodRest_);
}

void VehicleCameraMounts::FixedUpdate() {
    Transform* h = hood();
    if (!h || !hasRest_) return;
    const float dt = Time::DeltaTime();
    Vec3 v = VehicleVelocity();
    // The first step after the start or after SettleShake has no earlier velocity to compare with,
    // so it counts as zero acceleration instead of a jolt.
    Vec3 accel = hasVelocity_ && dt > 0 ? (v - lastVelocity_) / dt : Vec3{};
    lastVelocity_ = v;
    hasVelocity_ = true;
    // The anchor lags behind the body: braking throws it forward, a bump drops it.
    Vec3 local = transform().InverseTransformDirection(accel);
    Vec3 target = local * -hoodShake;
    // With the defaults, braking at 10 m/s² asks for 0.04 m forward; 20 m/s² would ask for 0.08 m
    // and is scaled to 0.06 m, keeping its direction.
    float m = target.Magnitude();
    if (m > maxShake) target = target * (maxShake / m);
    offset_ = Vec3::Lerp(offset_, target, shakeResponse * dt);
    h->SetLocalPosition(hoodRest_ + offset_);
}

}  // namespace hh
