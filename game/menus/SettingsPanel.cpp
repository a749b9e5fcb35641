/*
 * Shows the stored game settings as sliders and texts and turns presses on the panel into changes
 * of the store. A step or toggle plays the click, works out the new value from the current one,
 * hands it to GameSettings and ends in Refresh, which reads everything back and fills the widgets.
 * The panel keeps no copy of a setting, so a change made elsewhere appears with the next Update.
 */
#include "game/menus/SettingsPanel.h"

#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/data/Describer.h"
#include "engine/device/Screen.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/flow/GameSettings.h"
#include "game/menus/UiSoundPlayer.h"

namespace hh {

namespace {

void Show(const Ref<Text>& text, const std::string& shown) {
    if (Text* t = text.get()) t->text = shown;
}

// Placing a slider must not raise its change event: scenes bind that event to the Set* operations,
// whose Refresh would place the sliders again, and the per-frame Refresh would keep writing the
// store.
void Place(const Ref<Slider>& slider, float value) {
    if (Slider* s = slider.get()) s->SetValueWithoutNotify(value);
}

// The size the window has now (or will have, once a request is carried out).
GameSettings::WindowSize CurrentWindow() {
    // A stored size wins over the measured one, so a second press in the same frame steps on from
    // the size just asked for, not from the window that has yet to change.
    if (auto stored = GameSettings::Window()) return *stored;
    return {Screen::Width(), Screen::Height()};
}

}  // namespace

void SettingsPanel::describe(Describer<SettingsPanel>& d) {
    d.field("musicSlider", &SettingsPanel::musicSlider)
        .field("musicValue", &SettingsPanel::musicValue)
        .field("effectsSlider", &SettingsPanel::effectsSlider)
        .field("effectsValue", &SettingsPanel::effectsValue)
        .field("sensitivitySlider", &SettingsPanel::sensitivitySlider)
        .field("sensitivityValue", &SettingsPanel::sensitivityValue)
        .field("controlValue", &SettingsPanel::controlValue)
        .field("fullscreenValue", &SettingsPanel::fullscreenValue)
        .field("windowValue", &SettingsPanel::windowValue)
        .field("qualityValue", &SettingsPanel::qualityValue)
        .field("click", &SettingsPanel::click);
    d.operation("Open", &SettingsPanel::Open)
        .operation("Close", &SettingsPanel::Close)
        .operation("SetMusicVolume", &SettingsPanel::SetMusicVolume)
        .operation("SetEffectsVolume", &SettingsPanel::SetEffectsVolume)
        .operation("SetCameraSensitivity", &SettingsPanel::SetCameraSensitivity)
        .operation("MusicUp", &SettingsPanel::MusicUp)
        .operation("MusicDown", &SettingsPanel::MusicDown)
        .operation("EffectsUp", &SettingsPanel::EffectsUp)
        .operation("EffectsDown", &SettingsPanel::EffectsDown)
        .operation("SensitivityUp", &SettingsPanel::SensitivityUp)
        .operation("SensitivityDown", &SettingsPanel::SensitivityDown)
        .operation("NextControl", &SettingsPanel::NextControl)
        .operation("ToggleFullscreen", &SettingsPanel::ToggleFullscreen)
        .operation("NextWindowSize", &SettingsPanel::NextWindowSize)
        .operation("PreviousWindowSize", &SettingsPanel::PreviousWindowSize)
        .operation("NextGraphicsQuality", &SettingsPanel::NextGraphicsQuality)
        .operation("PreviousGraphicsQuality", &SettingsPanel::PreviousGraphicsQuality);
}

// Rounds to the nearest whole percent, where a plain cast would cut: 0.256 gives 25.6 and so
// "26%", not "25%".
std::string SettingsPanel::PercentText(float volume) {
    return std::to_string(static_cast<int>(std::lround(volume * 100.0f))) + "%";
}

std::string SettingsPanel::SensitivityText(float sensitivity) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.2fx", static_cast<double>(sensitivity));
    return buf;
}

std::string SettingsPanel::QualityText() {
    const GraphicsQualityLevel chosen = GameSettings::GraphicsQuality();
    std::string shown(GraphicsQuality::Name(chosen));
    // The bracketed level appears only under Auto and only once a pick exists; until then the text
    // is the bare name.
    if (chosen == GraphicsQualityLevel::Auto)
        if (auto picked = GraphicsQuality::AutoPick())
            shown += " (" + std::string(GraphicsQuality::Name(*picked)) + ")";
    return shown;
}

void SettingsPanel::OnEnable() {
    Refresh();
}

void SettingsPanel::Update() {
    Refresh();
}

void SettingsPanel::Refresh() {
    const float music = GameSettings::MusicVolume();
    const float effects = GameSettings::EffectsVolume();
    const float sensitivity = GameSettings::CameraSensitivity();
    Place(musicSlider, music);
    Place(effectsSlider, effects);
    Place(sensitivitySlider, sensitivity);
    Show(musicValue, PercentText(music));
    Show(effectsValue, PercentText(effects));
    Show(sensitivityValue, SensitivityText(sensitivity));
    Show(controlValue,
         GameSettings::Control() == GameSettings::ControlScheme::Buttons ? "Buttons" : "Drag & stick");
    Show(fullscreenValue, Screen::FullScreen() ? "On" : "Off");
    const GameSettings::WindowSize size = CurrentWindow();
    Show(windowValue, std::to_string(size.width) + " x " + std::to_string(size.height));
    Show(qualityValue, QualityText());
}

void SettingsPanel::Click(const char*) const {
    UiSoundPlayer::PlayOnOwnSource(*this, click);
}

void SettingsPanel::Open() {
    gameObject().SetActive(true);
    Click("Open");  // on the panel's own source, which plays once the panel is up
}

void SettingsPanel::Close() {
    // Clicks while the object that carries the audio source is still active.
    Click("Close");
    gameObject().SetActive(false);
}

// Called by the slider's event and by MusicUp and MusicDown. No limit is applied here: up from
// 1.0, Stepped passes 1.1, so the range is a matter for GameSettings.
void SettingsPanel::SetMusicVolume(float volume) {
    GameSettings::SetMusicVolume(volume);
    Refresh();
}

void SettingsPanel::SetEffectsVolume(float volume) {
    GameSettings::SetEffectsVolume(volume);
    Refresh();
}

void SettingsPanel::SetCameraSensitivity(float sensitivity) {
    GameSettings::SetCameraSensitivity(sensitivity);
    Refresh();
}

// Steps land on whole steps, so ten presses from anywhere reach the end exactly.
static float Stepped(float value, float step, int direction) {
    // Rounding to the nearest step comes before the move, so a value between steps moves by less
    // or more than one step: with a step of 0.1, up from 0.34 gives (3 + 1) x 0.1 = 0.4 and up
    // from 0.37 gives (4 + 1) x 0.1 = 0.5.
    return (std::round(value / step) + static_cast<float>(direction)) * step;
}

void SettingsPanel::MusicUp() {
    Click("MusicUp");
    SetMusicVolume(Stepped(GameSettings::MusicVolume(), kVolumeStep, 1));
}
void SettingsPanel::MusicDown() {
    Click("MusicDown");
    SetMusicVolume(Stepped(GameSettings::MusicVolume(), kVolumeStep, -1));
}
void SettingsPanel::EffectsUp() {
    Click("EffectsUp");
    SetEffectsVolume(Stepped(GameSettings::EffectsVolume(), kVolumeStep, 1));
}
void SettingsPanel::EffectsDown() {
    Click("EffectsDown");
    SetEffectsVolume(Stepped(GameSettings::EffectsVolume(), kVolumeStep, -1));
}
void SettingsPanel::SensitivityUp() {
    Click("SensitivityUp");
    SetCameraSensitivity(Stepped(GameSettings::CameraSensitivity(), kSensitivityStep, 1));
}
void SettingsPanel::SensitivityDown() {
    Click("SensitivityDown");
    SetCameraSensitivity(Stepped(GameSettings::CameraSensitivity(), kSensitivityStep, -1));
}

void SettingsPanel::NextControl() {
    Click("NextControl");
    GameSettings::SetControl(GameSettings::Control() == GameSettings::ControlScheme::Buttons
                                 ? GameSettings::ControlScheme::Drag
                                 : GameSettings::ControlScheme::Buttons);
    Refresh();
}

void SettingsPanel::ToggleFullscreen() {
    Click("ToggleFullscreen");
    GameSettings::SetFullscreen(
        !Screen::FullScreen());  // shown at once; the window follows at the frame's end
    Refresh();
}

// Steps to the neighbour of the current size in kWindowSizes. The table must stay sorted by width
// and then by height, because each search takes its first hit. With no hit the pick stays at the
// end of the table, so next at 1920 x 1080 and previous at 800 x 480 keep the size.
void SettingsPanel::StepWindow(int direction) {
    const GameSettings::WindowSize now = CurrentWindow();
    constexpr int count = static_cast<int>(std::size(kWindowSizes));
    // The next listed size past the current one (which may be a size the player dragged the window to).
    int pick = direction > 0 ? count - 1 : 0;
    if (direction > 0) {
        // From 1300 x 700 the first larger entry is 1600 x 900. The comparison is strict, so a
        // listed size never matches itself.
        for (int i = 0; i < count; ++i)
            if (kWindowSizes[i][0] > now.width ||
                (kWindowSizes[i][0] == now.width && kWindowSizes[i][1] > now.height)) {
                pick = i;
                break;
            }
    } else {
        // Runs from the large end, so the first hit is the nearest smaller size: 1300 x 700 gives
        // 1280 x 720, and 1280 x 800 gives it too, through the height test.
        for (int i = count - 1; i >= 0; --i)
            if (kWindowSizes[i][0] < now.width ||
                (kWindowSizes[i][0] == now.width && kWindowSizes[i][1] < now.height)) {
                pick = i;
                break;
            }
    }
    GameSettings::SetWindow({kWindowSizes[pick][0], kWindowSizes[pick][1]});
    Refresh();
}

void SettingsPanel::NextWindowSize() {
    Click("NextWindowSize");
    StepWindow(1);
}

void SettingsPanel::PreviousWindowSize() {
    Click("PreviousWindowSize");
    StepWindow(-1);
}

void SettingsPanel::StepQuality(int direction) {
    const int now = static_cast<int>(GameSettings::GraphicsQuality());
    // The second % is for stepping back: in C++ -1 % 4 is -1, so going back from Auto (0) gives
    // -1, then 3, which is High. The 4 must match the number of levels, whose values have to run
    // from 0 without gaps.
    const int next = ((now + direction) % 4 + 4) % 4;  // Auto, Low, Medium, High, round again
    GameSettings::SetGraphicsQuality(static_cast<GraphicsQualityLevel>(next));
    Refresh();
}

void SettingsPanel::NextGraphicsQuality() {
    Click("NextGraphicsQuality");
    StepQuality(1);
}

void SettingsPanel::PreviousGraphicsQuality() {
    Click("PreviousGraphicsQuality");
    StepQuality(-1);
}

}  // namespace hh
