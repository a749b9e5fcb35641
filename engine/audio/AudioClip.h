#pragma once
// A sound: a name and its PCM samples (interleaved, mono or stereo, normally at 44.1 kHz), made from floats
// in -1..1 and kept as 16-bit integers, -32767..32767, which is what the output takes and half the memory. A
// clip is a cheap handle; copies share the samples, which never change once made. An empty clip (the default)
// is "no clip": playing it is reported and does nothing. In scene files a clip is written as the name of a
// registered clip (see AudioClips), or null for none.
//
// The samples of a deferred clip are made when something first needs them (a device that sounds it), or
// ahead of that by whoever calls Realise (a worker thread at start-up); its length is known from the start,
// so a run that never sounds it (headless) never makes them.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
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
    // Samples made by `make` when first needed; it must give channels x frames of them (others are reported,
    // and cut or padded with silence). Bad channel counts or frequencies are reported as for FromSamples.
    static AudioClip Deferred(std::string name, int channels, int frequency, size_t frames,
                              std::function<std::vector<float>()> make);

    bool valid() const { return data_ != nullptr; }
    explicit operator bool() const { return valid(); }
    const std::string& name() const;
    int channels() const { return data_ ? data_->channels : 0; }
    int frequency() const { return data_ ? data_->frequency : 0; }
    // Sample frames (one sample per channel each).
    size_t frames() const { return data_ ? data_->frames : 0; }
    // Seconds at normal pitch.
    double length() const { return data_ ? static_cast<double>(frames()) / data_->frequency : 0.0; }
    // Makes a deferred clip's samples first, if they are not made yet.
    const std::vector<int16_t>& samples() const;
    // What a sample stands for: -1..1.
    static constexpr float kSampleScale = 1.0f / 32767.0f;
    // Makes a deferred clip's samples now, from any thread (a second caller waits for the first).
    void Realise() const;
    bool realised() const { return data_ && data_->ready.load(std::memory_order_acquire); }

    // The same sound (not merely the same name).
    bool operator==(const AudioClip& other) const { return data_ == other.data_; }

  private:
    struct Data {
        std::string name;
        int channels = 1;
        int frequency = kFrequency;
        size_t frames = 0;
        // Made once; `ready` is set after they are, and they never change again.
        mutable std::vector<int16_t> samples;
        mutable std::function<std::vector<float>()> make;
        mutable std::mutex making;
        mutable std::atomic<bool> ready{false};
    };
    static bool Acceptable(const std::string& name, int channels, int frequency);
    // Clamped to -1..1 (what is not a number is silence) and scaled to 16 bits.
    static std::vector<int16_t> Quantised(const std::vector<float>& samples);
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
