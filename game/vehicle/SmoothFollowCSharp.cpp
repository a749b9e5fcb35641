/*
 * Runs the inherited follow from Update. Awake stores the camera in a shared reference, which a
 * later one overwrites.
 */
#include "game/vehicle/SmoothFollowCSharp.h"

#include "engine/core/Time.h"
#include "engine/data/Describer.h"

namespace hh {

void SmoothFollowCSharp::Awake() { insatnce = this; }

void SmoothFollowCSharp::Update() { Follow(Time::DeltaTime()); }

void SmoothFollowCSharp::ResetCar1() {
    GameObject* t = target.get();
    if (!t) return;
    transform().SetPosition(t->transform().position());
    // Lifts along the world's up axis: a target at height 2 puts the camera at 5.
    transform().SetPosition(transform().position() + Vec3::Up() * 3.0f);
}

void SmoothFollowCSharp::describe(Describer<SmoothFollowCSharp>& d) {
    d.base<ChaseCamera>();
    d.operation("ResetCar1", &SmoothFollowCSharp::ResetCar1);
}

}  // namespace hh
