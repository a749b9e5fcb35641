#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClips.h"
#include "engine/core/Log.h"

namespace hh {

AudioClip AudioClip::FromSamples(std::string name, int channels, int frequency, std::vector<float> samples) {
    if (channels != 1 && channels != 2) {
        Log::Error("Audio clip '" + name + "' has " + std::to_string(channels) +
                   " channels; only 1 or 2 can play");
        return {};
    }
    if (frequency < 1) {
        Log::Error("Audio clip '" + name + "' has sample rate " + std::to_string(frequency));
        return {};
    }
    if (samples.size() % static_cast<size_t>(channels) != 0) {
        Log::Error("Audio clip '" + name + "' has " + std::to_string(samples.size()) +
                   " samples, not a whole number of " + std::to_string(channels) + "-channel frames");
        return {};
    }
    for (auto& s : samples) s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
    auto data = std::make_shared<Data>();
    data->name = std::move(name);
    data->channels = channels;
    data->frequency = frequency;
    data->samples = std::move(samples);
    AudioClip clip;
    clip.data_ = std::move(data);
    return clip;
}

const std::string& AudioClip::name() const {
    static const std::string kNone;
    return data_ ? data_->name : kNone;
}

const std::vector<float>& AudioClip::samples() const {
    static const std::vector<float> kNone;
    return data_ ? data_->samples : kNone;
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
