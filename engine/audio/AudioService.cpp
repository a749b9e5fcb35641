/*
 * Keeps the list of sounding voices and mirrors each one to a device that only renders. Start
 * makes a voice from a source and a clip; after that Input, run once a frame, drops voices whose
 * source is gone, copies the source's settings through Apply, and advances the position by its own
 * clock to decide when a voice ends. The device is never asked for a position, so timing is the
 * same with the null device. Volume, pause and refresh calls go through Apply at once instead of
 * waiting for the next frame.
 */
#include "engine/audio/AudioService.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace hh {

AudioService::AudioService(std::unique_ptr<AudioDevice> device) : device_(std::move(device)) {
    if (!device_) device_ = std::make_unique<NullAudioDevice>();
}

AudioService::~AudioService() {
    for (auto& v : voices_) device_->Stop(v.handle);
    voices_.clear();
}

AudioService* AudioService::Current() {
    Runtime* runtime = Runtime::Current();
    return runtime ? runtime->GetService<AudioService>() : nullptr;
}

// ============================================================================================ the frame

void AudioService::Input(Runtime& runtime) {
    // Unscaled time, so voices run on while the game's time scale is 0. At pitch 2 a step of 0.5 s
    // covers 1 s of the clip.
    const double dt = runtime.time().unscaledDeltaTime;
    for (size_t i = 0; i < voices_.size();) {
        AudioVoice& v = voices_[i];
        if (!v.source) {  // its source went away without stopping it
            // The next voice slides into slot i, so i stays put after an erase.
            EraseVoice(i, false);
            continue;
        }
        Apply(v);
        if (!v.paused && !paused_) v.position += dt * v.pitch;
        const double length = v.length();
        if (v.position >= length) {
            // A clip of no length ends even when looping, since fmod by 0 gives NaN. Otherwise the
            // overshoot is kept: 2.15 s into a 2 s loop becomes 0.15 s.
            if (!v.loop || length <= 0.0) {
                EraseVoice(i, true);
                continue;
            }
            v.position = std::fmod(v.position, length);
        }
        ++i;
    }
    device_->Tick();
}

void AudioService::Apply(AudioVoice& v) {
    const AudioSource* s = v.source.get();
    // Without its source a voice keeps its last gain, pitch and loop until Input erases it; the
    // pause state is still sent.
    if (s) {
        v.muted = s->mute;
        v.pitch = s->EffectivePitch();
        // A one-shot stays unlooped whatever the source says, or it would not end.
        if (!v.oneShot) v.loop = s->loop;
        v.gain =
            v.muted ? 0.0f : s->EffectiveVolume() * v.volumeScale * masterVolume_ * channelVolume(s->channel);
    }
    VoiceParams p;
    p.gain = v.gain;
    p.pitch = v.pitch;
    p.loop = v.loop;
    p.paused = v.paused || paused_;
    device_->Update(v.handle, p);
}

void AudioService::EraseVoice(size_t index, bool natural) {
    AudioVoice& v = voices_[index];
    if (natural)
        device_->Release(v.handle);
    else
        device_->Stop(v.handle);
    voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(index));
}

// ============================================================================================ sources

uint64_t AudioService::Start(AudioSource& source, const AudioClip& clip, bool oneShot, float volumeScale) {
    if (!clip) return 0;
    AudioVoice v;
    v.id = nextVoiceId_++;
    v.clip = clip;
    v.source = &source;
    v.sourcePath = source.attached() ? source.gameObject().Path() : std::string("(detached)");
    const Runtime* rt = source.attached() ? source.gameObject().runtime() : Runtime::Current();
    v.startTime = rt ? rt->time().unscaledTime : 0.0;
    v.oneShot = oneShot;
    v.loop = oneShot ? false : source.loop;
    v.volumeScale = std::isfinite(volumeScale) ? std::clamp(volumeScale, 0.0f, 1.0f) : 0.0f;
    v.muted = source.mute;
    v.pitch = source.EffectivePitch();
    v.gain = v.muted
                 ? 0.0f
                 : source.EffectiveVolume() * v.volumeScale * masterVolume_ * channelVolume(source.channel);

    VoiceParams p;
    p.gain = v.gain;
    p.pitch = v.pitch;
    p.loop = v.loop;
    p.paused = paused_;
    v.handle = device_->Start(clip, p);

    // Recorded before the move below empties v; a muted start counts too. The oldest record goes
    // once the limit is passed.
    history_.push_back({clip.name(), v.sourcePath, v.startTime, oneShot, v.loop, v.muted});
    if (history_.size() > kHistoryLimit) history_.pop_front();
    voices_.push_back(std::move(v));
    return voices_.back().id;
}

void AudioService::StopVoices(const AudioSource& source, bool mainOnly) {
    for (size_t i = 0; i < voices_.size();) {
        const AudioVoice& v = voices_[i];
        if (v.source.get() == &source && (!mainOnly || !v.oneShot))
            EraseVoice(i, false);
        else
            ++i;
    }
}

void AudioService::SetPaused(const AudioSource& source, bool paused) {
    for (auto& v : voices_)
        if (v.source.get() == &source) {
            // This pause is separate from the service-wide one. Apply sends either, so a source
            // resumed during a global pause stays paused on the device.
            v.paused = paused;
            Apply(v);
        }
}

// Looks at the voice's own pause only: under SetPausedAll a source still counts as playing.
bool AudioService::IsPlaying(const AudioSource& source) const {
    return std::any_of(voices_.begin(), voices_.end(),
                       [&](const AudioVoice& v) { return v.source.get() == &source && !v.paused; });
}

void AudioService::Refresh(const AudioSource& source) {
    for (auto& v : voices_)
        if (v.source.get() == &source) Apply(v);
}

// ============================================================================================ listener

void AudioService::SetMasterVolume(float volume) {
    masterVolume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    for (auto& v : voices_) Apply(v);
}

float AudioService::channelVolume(AudioChannel channel) const {
    const auto i = static_cast<size_t>(channel);
    return i < kAudioChannelCount ? channelVolumes_[i] : 1.0f;
}

void AudioService::SetChannelVolume(AudioChannel channel, float volume) {
    const auto i = static_cast<size_t>(channel);
    if (i >= kAudioChannelCount) return;
    channelVolumes_[i] = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    for (auto& v : voices_) Apply(v);
}

void AudioService::SetPausedAll(bool paused) {
    paused_ = paused;
    for (auto& v : voices_) Apply(v);
}

// ============================================================================================ queries

std::vector<const AudioVoice*> AudioService::VoicesOf(const AudioSource& source) const {
    std::vector<const AudioVoice*> out;
    for (const auto& v : voices_)
        if (v.source.get() == &source) out.push_back(&v);
    return out;
}

// The pointer leads into voices_, whose entries shift when one is erased; hold on to the id
// instead.
const AudioVoice* AudioService::FindVoice(uint64_t id) const {
    for (const auto& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

// Counts only what history_ still holds, so starts older than the last kHistoryLimit are not
// included.
size_t AudioService::StartCount(std::string_view clipName) const {
    return static_cast<size_t>(std::count_if(history_.begin(), history_.end(),
                                             [&](const AudioPlayRecord& r) { return r.clip == clipName; }));
}

}  // namespace hh
