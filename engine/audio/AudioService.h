#pragma once
// Decides what sounds and for how long. Every voice (a clip playing on a source) is tracked here whatever
// the device: when it started, how far it has played (advanced by unscaled time, so sound goes on at time
// scale 0 and a one-shot ends after its length), whether its source is muted. A window run renders the
// voices through SDL_mixer; a headless run uses the null device and keeps exactly the same record, which is
// what tests and scenarios look at.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"
#include "engine/core/Service.h"

namespace hh {

class AudioSource;

struct AudioVoice {
    uint64_t id = 0;
    AudioClip clip;
    Ref<AudioSource> source;
    std::string sourcePath;
    double startTime = 0.0;  // unscaled seconds since start when it began
    double position = 0.0;   // seconds into the clip (wraps for loops)
    float volumeScale = 1.0f;
    bool oneShot = false;
    bool loop = false;
    bool paused = false;
    bool muted = false;
    // What is heard: the source's volume x the one-shot's scale x the master and channel volumes; 0 muted.
    float gain = 0.0f;
    float pitch = 1.0f;
    int handle = -1;  // the device's, -1 when silent
    double length() const { return clip.length(); }
};

// One started sound, kept after it ends (the newest kAudioHistoryLimit).
struct AudioPlayRecord {
    std::string clip;
    std::string source;
    double time = 0.0;  // unscaled seconds since start
    bool oneShot = false;
    bool loop = false;
    bool muted = false;
};

class AudioService : public Service {
  public:
    static constexpr size_t kHistoryLimit = 512;

    // With no device, the null device: nothing is heard, everything is tracked.
    explicit AudioService(std::unique_ptr<AudioDevice> device = nullptr);
    // The sound card through SDL_mixer; the null device (and one log line) when it cannot be opened.
    static std::unique_ptr<AudioService> CreateWithDevice();
    ~AudioService() override;

    // The current runtime's audio service, or nullptr.
    static AudioService* Current();

    // Frame step 1: voices advance by the unscaled step; finished one-shots end; mute, volume and pitch of
    // their sources are taken over.
    void Input(Runtime& runtime) override;

    // ---- used by AudioSource
    // Starts the clip on the source; returns the voice id (0 when nothing started).
    uint64_t Start(AudioSource& source, const AudioClip& clip, bool oneShot, float volumeScale);
    // Stops the source's voices: all of them, or only the clip started by Play.
    void StopVoices(const AudioSource& source, bool mainOnly);
    void SetPaused(const AudioSource& source, bool paused);
    bool IsPlaying(const AudioSource& source) const;
    // Takes over the source's mute, volume, pitch and loop now rather than at the next frame.
    void Refresh(const AudioSource& source);

    // ---- the listener: master volume 0..1 and a pause for everything
    float masterVolume() const { return masterVolume_; }
    void SetMasterVolume(float volume);
    // The player's music and effects volumes (0..1, 1 at start): every source follows the one of its
    // channel, on top of the master volume. Takes effect at once on what is playing.
    float channelVolume(AudioChannel channel) const;
    void SetChannelVolume(AudioChannel channel, float volume);
    bool paused() const { return paused_; }
    void SetPausedAll(bool paused);

    // ---- what is sounding, and what has sounded
    const std::vector<AudioVoice>& voices() const { return voices_; }
    std::vector<const AudioVoice*> VoicesOf(const AudioSource& source) const;
    const AudioVoice* FindVoice(uint64_t id) const;
    const std::deque<AudioPlayRecord>& history() const { return history_; }
    size_t StartCount(std::string_view clipName) const;
    const AudioDevice& device() const { return *device_; }

  private:
    void Apply(AudioVoice& voice);
    void EraseVoice(size_t index, bool natural);

    std::unique_ptr<AudioDevice> device_;
    std::vector<AudioVoice> voices_;
    std::deque<AudioPlayRecord> history_;
    uint64_t nextVoiceId_ = 1;
    float masterVolume_ = 1.0f;
    float channelVolumes_[kAudioChannelCount] = {1.0f, 1.0f};
    bool paused_ = false;
};

}  // namespace hh
