#pragma once
// Sound through SDL2_mixer. Each voice holds one mixer channel (more are allocated when all are busy); the
// channel plays a silent looping carrier and a channel effect renders the voice's clip into it at the voice's
// pitch and gain, so pitch, gain and pause follow the game every frame and SDL_mixer does the channel
// mixing, the device and the format conversion.
#include <SDL_mixer.h>

#include <atomic>
#include <deque>
#include <memory>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace hh {

class SdlAudioDevice : public AudioDevice {
  public:
    // Opens the default output at 44.1 kHz stereo; nullptr (with one log line) when there is none.
    static std::unique_ptr<SdlAudioDevice> Open();
    ~SdlAudioDevice() override;

    const char* name() const override { return "SDL_mixer"; }
    int Start(const AudioClip& clip, const VoiceParams& params) override;
    void Update(int handle, const VoiceParams& params) override;
    void Stop(int handle) override;
    void Release(int handle) override;
    void Tick() override;

    int channelCount() const { return static_cast<int>(slots_.size()); }
    int busyChannels() const;

  private:
    static constexpr int kInitialChannels = 32;
    static constexpr int kMaxChannels = 256;

    // Everything the audio thread reads while its channel plays. Written by the main thread only while the
    // channel is halted, except the atomics.
    struct Slot {
        const int16_t* samples = nullptr;
        size_t frames = 0;
        int channels = 1;
        double step = 1.0;  // clip frames per output frame at pitch 1
        std::atomic<float> gain{1.0f};
        std::atomic<float> pitch{1.0f};
        std::atomic<bool> loop{false};
        std::atomic<bool> finished{false};
        // Audio thread only.
        double phase = 0.0;
        float currentGain = 1.0f;

        // Main thread only.
        bool busy = false;
        bool releasing = false;
        int releaseFrames = 0;  // frames the main thread has waited for the tail
        bool paused = false;
        AudioClip clip;  // keeps the samples alive while the channel may read them
    };

    SdlAudioDevice() = default;
    bool Init();
    int FreeChannel();
    void Halt(int channel);
    static void Render(int channel, void* stream, int length, void* slot);

    std::deque<Slot> slots_;  // a deque: slots never move while the audio thread holds their address
    std::vector<Uint8> carrierBytes_;
    Mix_Chunk* carrier_ = nullptr;
    int outputFrequency_ = AudioClip::kFrequency;
    bool open_ = false;
    bool warnedFull_ = false;
};

}  // namespace hh
