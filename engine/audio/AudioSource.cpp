/*
 * Turns play, stop, pause and mute calls on a source into calls on an AudioService, which holds
 * the voices; no record of what is sounding is kept here. Each call looks the service up afresh.
 * Starting a sound first passes a gate that wants an enabled source and a service, while stopping,
 * pausing and muting skip the gate and quietly do nothing without a service.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioService.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/data/Describer.h"

namespace hh {

namespace {

// The warning in EffectivePitch spells these limits out as text, so change both together.
constexpr float kMinPitch = 0.05f;
constexpr float kMaxPitch = 3.0f;

std::string Where(const AudioSource& s) {
    return s.attached() ? s.gameObject().Path() : std::string("(detached)");
}

// An attached source whose object has a runtime gets that runtime's answer, even when it is null;
// Current() serves only sources that are detached or have no runtime.
AudioService* ServiceOf(const AudioSource& s) {
    if (s.attached())
        if (Runtime* rt = s.gameObject().runtime()) return rt->GetService<AudioService>();
    return AudioService::Current();
}

}  // namespace

void AudioSource::describe(Describer<AudioSource>& d) {
    d.field("clip", &AudioSource::clip)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("mute", &AudioSource::mute)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("channel", &AudioSource::channel);
    // Bindings see the by-name variant under the plain name PlayOneShot.
    d.operation("Play", &AudioSource::Play)
        .operation("Stop", &AudioSource::Stop)
        .operation("Pause", &AudioSource::Pause)
        .operation("UnPause", &AudioSource::UnPause)
        .operation("PlayOneShot", &AudioSource::PlayOneShotNamed)
        .operation("SetMute", &AudioSource::SetMute);
}

bool AudioSource::CanPlay(const char* what) const {
    if (!isActiveAndEnabled()) {
        const std::string line =
            std::string(what) + " on a disabled audio source ('" + Where(*this) + "') is not heard";
        Log::WarningOnce(line, line);
        return false;
    }
    if (!ServiceOf(*this)) {
        Log::WarningOnce("no audio service", "No audio service in this run; sounds are not played");
        return false;
    }
    return true;
}

void AudioSource::Play() {
    if (!CanPlay("Play")) return;
    if (!clip) {
        const std::string line = "AudioSource on '" + Where(*this) + "' has no clip to play";
        Log::WarningOnce(line, line);
        return;
    }
    AudioService* s = ServiceOf(*this);
    // Must come before Start: the new voice is also a Play voice, so stopping afterwards would end
    // it too. The true spares one-shots.
    s->StopVoices(*this, true);
    s->Start(*this, clip, false, 1.0f);
}

void AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale) {
    if (!oneShot) {
        const std::string line = "PlayOneShot on '" + Where(*this) + "' was given no clip";
        Log::WarningOnce(line, line);
        return;
    }
    if (!CanPlay("PlayOneShot")) return;
    // CanPlay has just found a service, so the result is used without a null check.
    ServiceOf(*this)->Start(*this, oneShot, true, volumeScale);
}

void AudioSource::PlayOneShotNamed(const std::string& clipName) {
    PlayOneShot(AudioClips::Get(clipName));
}

void AudioSource::Stop() {
    if (AudioService* s = ServiceOf(*this)) s->StopVoices(*this, false);
}

void AudioSource::Pause() {
    if (AudioService* s = ServiceOf(*this)) s->SetPaused(*this, true);
}

void AudioSource::UnPause() {
    if (AudioService* s = ServiceOf(*this)) s->SetPaused(*this, false);
}

void AudioSource::SetMute(bool on) {
    // Set before Refresh, which reads the mute from the source.
    mute = on;
    if (AudioService* s = ServiceOf(*this)) s->Refresh(*this);
}

bool AudioSource::isPlaying() const {
    const AudioService* s = ServiceOf(*this);
    return s && s->IsPlaying(*this);
}

float AudioSource::EffectiveVolume() const {
    if (std::isfinite(volume) && volume >= 0.0f && volume <= 1.0f) return volume;
    const std::string line = "AudioSource on '" + Where(*this) + "': volume " + std::to_string(volume) +
                             " is outside 0..1; using the nearest";
    Log::WarningOnce(line, line);
    // 1.4 plays as 1 and -0.2 as 0. NaN would pass through clamp unchanged, so non-finite values
    // become silence instead.
    return std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

float AudioSource::EffectivePitch() const {
    if (std::isfinite(pitch) && pitch >= kMinPitch && pitch <= kMaxPitch) return pitch;
    const std::string line = "AudioSource on '" + Where(*this) + "': pitch " + std::to_string(pitch) +
                             " is outside 0.05..3; using the nearest";
    Log::WarningOnce(line, line);
    // 5 plays as 3, and 0 or -1 as 0.05; NaN and infinity fall back to normal speed.
    return std::isfinite(pitch) ? std::clamp(pitch, kMinPitch, kMaxPitch) : 1.0f;
}

void AudioSource::OnEnable() {
    // Testing the clip here lets a source without one be enabled without Play's warning.
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    if (AudioService* s = ServiceOf(*this)) s->StopVoices(*this, false);
}

void AudioSource::OnDestroy() {
    if (AudioService* s = ServiceOf(*this)) s->StopVoices(*this, false);
}

}  // namespace hh
