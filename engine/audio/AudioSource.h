#pragma once
// A speaker on an object. `clip` is what Play starts (looping when `loop` is set, and by itself each time
// the source is enabled when `playOnAwake` is set); PlayOneShot plays any clip once over whatever is already
// playing, so two quick one-shots both sound in full. Muting keeps everything playing, silently. Disabling
// the source (or its object) stops every sound it makes. Sources need the runtime's AudioService. Its
// `channel` says which of the player's two volumes it follows: music or effects (everything else).
#include <string>
#include <utility>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/data/FieldCodec.h"

namespace hh {

enum class AudioChannel { Effects, Music };
inline constexpr int kAudioChannelCount = 2;

template <>
struct EnumNames<AudioChannel> {
    static constexpr std::pair<AudioChannel, const char*> kValues[] = {{AudioChannel::Effects, "Effects"},
                                                                       {AudioChannel::Music, "Music"}};
};

template <class T>
class Describer;

class AudioSource : public Component {
    HH_COMPONENT(AudioSource)
  public:
    AudioClip clip;
    bool loop = false;
    bool playOnAwake = true;
    bool mute = false;
    float volume = 1.0f;  // 0..1
    float pitch = 1.0f;   // playback rate, 0.05..3
    AudioChannel channel = AudioChannel::Effects;

    static void describe(Describer<AudioSource>& d);

    // Starts `clip` from its beginning, replacing an earlier Play (one-shots go on).
    void Play();
    // Stops everything this source plays, one-shots included.
    void Stop();
    void Pause();
    void UnPause();
    void PlayOneShot(const AudioClip& oneShot, float volumeScale = 1.0f);
    // For bindings: a one-shot of the registered clip of that name.
    void PlayOneShotNamed(const std::string& clipName);
    void SetMute(bool on);
    bool isPlaying() const;

    // Volume and pitch as played: clamped into range (an out-of-range value is reported once per source).
    float EffectiveVolume() const;
    float EffectivePitch() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    bool CanPlay(const char* what) const;
};

}  // namespace hh
