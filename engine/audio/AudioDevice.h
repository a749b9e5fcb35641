#pragma once
// Where voices become sound. The audio service decides what plays and for how long; a device only renders.
// The null device (headless runs, or no sound card) renders nothing, so everything observable about sound
// is the same with and without one.
#include "engine/audio/AudioClip.h"

namespace hh {

struct VoiceParams {
    float gain = 1.0f;   // 0 when muted
    float pitch = 1.0f;  // playback rate
    bool loop = false;
    bool paused = false;
};

class AudioDevice {
  public:
    virtual ~AudioDevice() = default;
    virtual const char* name() const = 0;
    // Starts a voice from the clip's first sample; returns a handle, or -1 when it cannot sound (the voice
    // is still tracked by the service, only silent).
    virtual int Start(const AudioClip& clip, const VoiceParams& params) = 0;
    virtual void Update(int handle, const VoiceParams& params) = 0;
    // Silences the voice now.
    virtual void Stop(int handle) = 0;
    // The voice reached its end: let what is still buffered play out, then free it.
    virtual void Release(int handle) = 0;
    // Once a frame: housekeeping.
    virtual void Tick() {}
};

}  // namespace hh
