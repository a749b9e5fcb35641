#pragma once
// The settings panel of the main menu and the pause menu: music and effects volume, camera sensitivity, the
// control scheme, fullscreen, the window size and the graphics quality, with the gamepad's and keyboard's
// mapping shown. Every change is stored (GameSettings) and applied at once; the panel reads the store each
// time it opens and refreshes its texts every frame it is up (F11 or a resized window show at once).
//
// Scenes bind the panel's buttons to its operations, its sliders' onValueChanged to the Set* operations, and
// its BackKeyHandler to Close. Open shows the panel (the SETTINGS buttons); Close hides it.
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace hh {

template <class T>
class Describer;
class Slider;
class Text;

class SettingsPanel : public Component {
    HH_COMPONENT(SettingsPanel)
  public:
    static constexpr float kVolumeStep = 0.1f;
    static constexpr float kSensitivityStep = 0.25f;
    // The window sizes the arrows step through (a landscape phone's 800 x 480 up to full HD).
    static constexpr int kWindowSizes[][2] = {
        {800, 480}, {1024, 600}, {1280, 720}, {1600, 900}, {1920, 1080}};

    Ref<Slider> musicSlider;  // 0..1
    Ref<Text> musicValue;
    Ref<Slider> effectsSlider;  // 0..1
    Ref<Text> effectsValue;
    Ref<Slider> sensitivitySlider;  // 0.25..2
    Ref<Text> sensitivityValue;
    Ref<Text> controlValue;
    Ref<Text> fullscreenValue;
    Ref<Text> windowValue;
    Ref<Text> qualityValue;
    AudioClip
        click;  // played on the panel's own audio source: the panel works in scenes without a sound player

    static void describe(Describer<SettingsPanel>& d);

    void OnEnable() override;
    void Update() override;

    void Open();
    void Close();
    void SetMusicVolume(float volume);
    void SetEffectsVolume(float volume);
    void SetCameraSensitivity(float sensitivity);
    void MusicUp();
    void MusicDown();
    void EffectsUp();
    void EffectsDown();
    void SensitivityUp();
    void SensitivityDown();
    void NextControl();
    void ToggleFullscreen();
    void NextWindowSize();
    void PreviousWindowSize();
    void NextGraphicsQuality();
    void PreviousGraphicsQuality();

    // "80%", "1.25x", "Drag & stick", "1280 x 720", "Auto (Medium)": what the panel shows.
    static std::string PercentText(float volume);
    static std::string SensitivityText(float sensitivity);
    static std::string QualityText();

  private:
    void Refresh();
    void StepWindow(int direction);
    void StepQuality(int direction);
    void Click(const char* operation) const;
};

}  // namespace hh
