#pragma once
// The shared sound player of a scene: interface sounds as one-shots on its own audio source, so two quick
// clicks both sound in full. Screens reach it through `instance` (the last one created; it does not outlive
// its scene). The static Click helpers are what callers use: with no player in the scene they log one line
// and the caller goes on with the rest of its work.
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace hh {

template <class T>
class Describer;
class AudioSource;

class UiSoundPlayer : public Component {
    HH_COMPONENT_AS(UiSoundPlayer, "AudioScript")
  public:
    static Ref<UiSoundPlayer> instance;

    AudioClip levelCompleteClip;
    AudioClip levelFailedClip;
    AudioClip clickClip;
    AudioClip settingsClickClip;
    AudioClip checkPointClip;
    AudioClip breakableObjectsClip;

    void Awake() override;
    void Start() override;

    void PlayClickSound();
    void PlaySettingsClickSound();
    void PlayLevelCompleteSound();
    void PlayLevelFailedSound();
    void PlayCheckPointSound();
    void PlayBreakableObjectSound();

    // The scene's player, or nullptr after one logged line naming the caller.
    static UiSoundPlayer* Player(const char* caller);
    // The click / settings click of the scene's player, for the screens' buttons.
    static void Click(const char* caller);
    static void SettingsClick(const char* caller);
    // The same for an operation of a screen: the line names it as "<the screen's type>.<operation>".
    static void Click(const Component& screen, const char* operation);
    static void SettingsClick(const Component& screen, const char* operation);

    // Plays `clip` once on the audio source of `owner`'s own object, for screens that carry their own click.
    // A missing source or clip logs one line and plays nothing.
    static void PlayOnOwnSource(const Component& owner, const AudioClip& clip);

    static void describe(Describer<UiSoundPlayer>& d);

  private:
    void PlayOnce(const AudioClip& clip);

    Ref<AudioSource> audioSource;
};

}  // namespace hh
