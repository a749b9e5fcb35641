/*
 * Each frame turns the vehicle's speed and throttle into a pitch and volume for the engine source,
 * and its sliding into a squeal on the tyre source; collisions play their knocks separately as
 * one-shots. Update settles the pause state first and does nothing more while paused. The smoothed
 * pitch_ and volume_ carry over from frame to frame, while the squeal is worked out afresh.
 */
#include "game/vehicle/TruckSounds.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/data/Describer.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collision.h"
#include "engine/vehicle/VehicleController.h"

namespace hh {

namespace {

constexpr float kResponse = 6.0f;  // per second: how quickly pitch and volume follow
constexpr float kSquealSpeedKmh = 5.0f;
constexpr double kHitGap = 0.12;  // seconds: one knock for a run of contacts

}  // namespace

void TruckSounds::describe(Describer<TruckSounds>& d) {
    d.field("engine", &TruckSounds::engine)
        .field("tyres", &TruckSounds::tyres)
        .field("impacts", &TruckSounds::impacts)
        .field("impactClip", &TruckSounds::impactClip)
        .field("idlePitch", &TruckSounds::idlePitch)
        .field("topPitch", &TruckSounds::topPitch)
        .field("gears", &TruckSounds::gears)
        .field("idleVolume", &TruckSounds::idleVolume)
        .field("fullVolume", &TruckSounds::fullVolume)
        .field("squealFrom", &TruckSounds::squealFrom)
        .field("squealVolume", &TruckSounds::squealVolume)
        .field("softestHit", &TruckSounds::softestHit)
        .field("hardestHit", &TruckSounds::hardestHit);
}

// Acts on a change of state alone, so a source gets one Pause or UnPause per transition instead of
// one per frame.
void TruckSounds::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    for (AudioSource* s : {engine.get(), tyres.get()}) {
        if (!s) continue;
        if (paused)
            s->Pause();
        else
            s->UnPause();
    }
}

void TruckSounds::Update() {
    SetPaused(Time::TimeScale() == 0.0f);
    if (paused_) return;
    const VehicleController* vc = GetComponent<VehicleController>();
    const bool driving = vc && vc->isActiveAndEnabled();
    const float kmh = vc ? std::fabs(vc->speed()) : 0.0f;
    // A missing controller or a top speed of 1 or less falls back to 75, which keeps the division
    // below away from zero.
    const float top = vc && vc->topSpeed > 1.0f ? vc->topSpeed : 75.0f;
    const float road = Mathf::Clamp01(kmh / top);
    const float throttle = driving ? std::fabs(vc->appliedThrottle()) : 0.0f;

    // Through the gears: the revs climb within each gear and drop back at the change; top gear goes on
    // climbing to the top speed.
    const int n = std::max(1, gears);
    const float inGears = road * static_cast<float>(n);
    // Held at the last gear: at full road speed with 4 gears inGears is 4, gear stays 3 and the
    // fraction reaches 1 instead of dropping to 0.
    const float gear = std::min(std::floor(inGears), static_cast<float>(n - 1));
    // Later gears peak higher: of 4, the first tops out at 0.75 and the last at 0.9375.
    const float revs = Mathf::Clamp01(inGears - gear) * (0.75f + 0.25f * gear / static_cast<float>(n));
    const float wantPitch =
        idlePitch + (topPitch - idlePitch) * (0.55f * revs + 0.35f * road + 0.1f * throttle);
    const float wantVolume =
        idleVolume + (fullVolume - idleVolume) * Mathf::Clamp01(0.65f * throttle + 0.35f * road);
    // The clamp makes a frame longer than 1/6 second land on the target instead of overshooting
    // it.
    const float t = Mathf::Clamp01(kResponse * Time::UnscaledDeltaTime());
    if (!started_) {
        pitch_ = wantPitch;
        volume_ = wantVolume;
        started_ = true;
    }
    pitch_ = Mathf::Lerp(pitch_, wantPitch, t);
    volume_ = Mathf::Lerp(volume_, wantVolume, t);
    if (AudioSource* s = engine.get()) {
        s->pitch = pitch_;
        s->volume = volume_;
    }

    const float sliding = driving && kmh > kSquealSpeedKmh ? vc->Sliding() : 0.0f;
    // With squealFrom at 0.2, sliding of 0.6 gives 0.5; the 0.01 floor covers a squealFrom of 1.
    squeal_ = Mathf::Clamp01((sliding - squealFrom) / std::max(1.0f - squealFrom, 0.01f));
    if (AudioSource* s = tyres.get()) {
        s->volume = squeal_ * squealVolume;
        s->pitch = 0.9f + 0.25f * squeal_;
        // Starting above 0.02 but stopping at 0 keeps a slide near the threshold from restarting
        // the loop over and over.
        if (squeal_ > 0.02f && !s->isPlaying())
            s->Play();
        else if (squeal_ <= 0.0f && s->isPlaying())
            s->Stop();
    }
}

void TruckSounds::OnCollisionEnter(const Collision& collision) {
    if (collision.gameObject && collision.gameObject->tag == "Concrete") return;
    const float hit = collision.relativeVelocity.Magnitude();
    // Written as a negation so that a NaN speed is rejected too.
    if (!(hit >= softestHit)) return;
    const double now = Time::UnscaledSinceStart();
    // A negative time means no hit yet. Skipped contacts leave lastHitTime_ alone, so a long
    // scrape can knock again after the gap.
    if (lastHitTime_ >= 0.0 && now - lastHitTime_ < kHitGap) return;
    lastHitTime_ = now;
    const float span = std::max(hardestHit - softestHit, 0.01f);
    // The softest hit plays at 0.15; with the default limits 10 m/s is halfway and gives 0.575.
    lastHit_ = 0.15f + 0.85f * Mathf::Clamp01((hit - softestHit) / span);
    if (AudioSource* s = impacts.get()) s->PlayOneShot(impactClip, lastHit_);
}

}  // namespace hh
