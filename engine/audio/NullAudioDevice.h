#pragma once
// The device of headless runs and of machines without sound: renders nothing, so the audio service's record
// of voices is all there is.
#include "engine/audio/AudioDevice.h"

namespace hh {

class NullAudioDevice : public AudioDevice {
  public:
    const char* name() const override { return "null"; }
    int Start(const AudioClip&, const VoiceParams&) override { return -1; }
    void Update(int, const VoiceParams&) override {}
    void Stop(int) override {}
    void Release(int) override {}
};

}  // namespace hh
