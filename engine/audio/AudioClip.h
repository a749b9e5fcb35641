#pragma once
// A sound: a name and its PCM samples (interleaved floats in -1..1, mono or stereo, normally at 44.1 kHz).
// A clip is a cheap handle; copies share the samples, which never change once made. An empty clip (the
// default) is "no clip": playing it is reported and does nothing. In scene files a clip is written as the
// name of a registered clip (see AudioClips), or null for none.
#include <memory>
#include <string>
#include <vector>

#include "engine/data/FieldCodec.h"

namespace hh {

class AudioClip {
  public:
    static constexpr int kFrequency = 44100;

    AudioClip() = default;
    // Samples interleaved by channel. Channels other than 1 or 2, a frequency below 1 or a sample count that
    // is not a whole number of frames are reported and give an empty clip; samples are clamped to -1..1.
    static AudioClip FromSamples(std::string name, int channels, int frequency, std::vector<float> samples);

    bool valid() const { return data_ != nullptr; }
    explicit operator bool() const { return valid(); }
    const std::string& name() const;
    int channels() const { return data_ ? data_->channels : 0; }
    int frequency() const { return data_ ? data_->frequency : 0; }
    // Sample frames (one sample per channel each).
    size_t frames() const { return data_ ? data_->samples.size() / static_cast<size_t>(data_->channels) : 0; }
    // Seconds at normal pitch.
    double length() const { return data_ ? static_cast<double>(frames()) / data_->frequency : 0.0; }
    const std::vector<float>& samples() const;

    // The same sound (not merely the same name).
    bool operator==(const AudioClip& other) const { return data_ == other.data_; }

  private:
    struct Data {
        std::string name;
        int channels = 1;
        int frequency = kFrequency;
        std::vector<float> samples;
    };
    std::shared_ptr<const Data> data_;
};

// Scene files name a registered clip: "click"; null or "" for none. Unknown names are reported.
template <>
struct FieldCodec<AudioClip> {
    static bool Read(const nlohmann::json& j, AudioClip& out, LoadContext& ctx);
    static void Write(const AudioClip& clip, nlohmann::json& out);
    static constexpr const char* kName = "audio clip";
};

}  // namespace hh
