/*
 * Builds sound clips in two ways: from float samples converted to 16 bits at once, or from a
 * function kept until the samples are first needed. Both check the channel count and rate, then
 * fill one shared data block that the handles point to. Realise turns a deferred block into a
 * finished one under its lock, and the ready flag, set last, tells other threads that the samples
 * may be read. The scene codec at the end stores a clip as its name and looks that name up on
 * loading.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClips.h"
#include "engine/core/Log.h"

namespace hh {

bool AudioClip::Acceptable(const std::string& name, int channels, int frequency) {
    if (channels != 1 && channels != 2) {
        Log::Error("Audio clip '" + name + "' has " + std::to_string(channels) +
                   " channels; only 1 or 2 can play");
        return false;
    }
    if (frequency < 1) {
        Log::Error("Audio clip '" + name + "' has sample rate " + std::to_string(frequency));
        return false;
    }
    return true;
}

std::vector<int16_t> AudioClip::Quantised(const std::vector<float>& samples) {
    std::vector<int16_t> out(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        // Values that are not finite are caught before the clamp, which would let NaN through;
        // they become 0. In range, 0.5 scales to 16383.5, which lround takes away from zero to
        // 16384.
        const float s = std::isfinite(samples[i]) ? std::clamp(samples[i], -1.0f, 1.0f) : 0.0f;
        out[i] = static_cast<int16_t>(std::lround(s * 32767.0f));
    }
    return out;
}

AudioClip AudioClip::FromSamples(std::string name, int channels, int frequency, std::vector<float> samples) {
    if (!Acceptable(name, channels, frequency)) return {};
    // Acceptable has already ruled out 0 channels, so the remainder is defined; 6 stereo samples
    // pass as 3 frames, 7 are refused.
    if (samples.size() % static_cast<size_t>(channels) != 0) {
        Log::Error("Audio clip '" + name + "' has " + std::to_string(samples.size()) +
                   " samples, not a whole number of " + std::to_string(channels) + "-channel frames");
        return {};
    }
    auto data = std::make_shared<Data>();
    data->name = std::move(name);
    data->channels = channels;
    data->frequency = frequency;
    data->frames = samples.size() / static_cast<size_t>(channels);
    data->samples = Quantised(samples);
    data->ready.store(true, std::memory_order_release);
    AudioClip clip;
    clip.data_ = std::move(data);
    return clip;
}

AudioClip AudioClip::Deferred(std::string name, int channels, int frequency, size_t frames,
                              std::function<std::vector<float>()> make) {
    if (!Acceptable(name, channels, frequency)) return {};
    auto data = std::make_shared<Data>();
    data->name = std::move(name);
    data->channels = channels;
    data->frequency = frequency;
    data->frames = frames;
    data->make = std::move(make);
    AudioClip clip;
    clip.data_ = std::move(data);
    return clip;
}

void AudioClip::Realise() const {
    if (!data_ || data_->ready.load(std::memory_order_acquire)) return;
    const Data& d = *data_;
    std::lock_guard lock(d.making);
    // Another thread may have finished while this one waited for the lock; the mutex already
    // orders the memory, so a relaxed load is enough.
    if (d.ready.load(std::memory_order_relaxed)) return;
    std::vector<float> made = d.make ? d.make() : std::vector<float>{};
    const size_t wanted = d.frames * static_cast<size_t>(d.channels);
    if (made.size() != wanted) {
        Log::Error("Audio clip '" + d.name + "' was made with " + std::to_string(made.size()) +
                   " samples, not " + std::to_string(wanted) + "; the rest is silence");
        // This cuts as well as pads: 100 stereo frames want 200 samples, so 150 gain 50 zeros and
        // 230 lose 30.
        made.resize(wanted, 0.0f);
    }
    d.samples = Quantised(made);
    d.make = nullptr;  // what it captured goes now
    // Must stay last: callers that see true skip the lock and read the samples directly.
    d.ready.store(true, std::memory_order_release);
}

const std::string& AudioClip::name() const {
    static const std::string kNone;
    return data_ ? data_->name : kNone;
}

const std::vector<int16_t>& AudioClip::samples() const {
    static const std::vector<int16_t> kNone;
    if (!data_) return kNone;
    Realise();
    return data_->samples;
}

bool FieldCodec<AudioClip>::Read(const nlohmann::json& j, AudioClip& out, LoadContext& ctx) {
    if (j.is_null()) {
        out = AudioClip();
        return true;
    }
    if (!j.is_string()) return false;
    const std::string name = j.get<std::string>();
    if (name.empty()) {
        out = AudioClip();
        return true;
    }
    AudioClip clip = AudioClips::Find(name);
    if (!clip) {
        ctx.Error("no audio clip named \"" + name + "\" (known: " + AudioClips::NameList() + ")");
        return false;
    }
    out = clip;
    return true;
}

void FieldCodec<AudioClip>::Write(const AudioClip& clip, nlohmann::json& out) {
    if (clip)
        out = clip.name();
    else
        out = nullptr;
}

}  // namespace hh
