/*
 * Reads settings from PlayerPrefs through a range check and writes them back after forcing numbers
 * into range. Nothing is cached here: the audio and control apply steps read the store again, so a
 * setter must write before it applies. Getters leave the store as it is. Camera sensitivity is
 * only stored, and its users ask the getter for it.
 */
#include "game/flow/GameSettings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "engine/audio/AudioService.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/device/Screen.h"
#include "engine/input/DriveInput.h"
#include "engine/prefs/PlayerPrefs.h"

namespace hh {

namespace {

// Gives the shortest text that reads back as the same float, whatever the locale: 0.1f becomes
// 0.1.
std::string Shown(float v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string("?");
}

// One line per key and stored value: a setting read every frame must not repeat it.
void Report(const char* key, const std::string& stored, const std::string& used) {
    const std::string line =
        std::string("settings: stored \"") + key + "\" " + stored + " is out of range; " + used + " is used";
    // The whole line is also the once-only key, so a different bad value for the same setting
    // still gets its own warning.
    Log::WarningOnce(line, line);
}

float StoredFloat(const char* key, float defaultValue, float lo, float hi) {
    const float v = PlayerPrefs::GetFloat(key, defaultValue);
    // NaN has to be caught before the clamp, which would hand it back unchanged. Infinity takes
    // the default too, not the nearest limit.
    if (!std::isfinite(v)) {
        Report(key, Shown(v), Shown(defaultValue));
        return defaultValue;
    }
    const float kept = std::clamp(v, lo, hi);
    // A stored volume of 1.5 is kept as 1 and reported; a value already in range comes through
    // equal and stays silent.
    if (kept != v) Report(key, Shown(v), Shown(kept));
    return kept;
}

// An int that only has a few meanings: anything else is ignored for the default.
int StoredChoice(const char* key, int count) {
    // `count` is one past the last valid choice: with 2, the values 0 and 1 pass, while 2 or -1
    // gives 0. The enum casts in the getters rely on this.
    const int v = PlayerPrefs::GetInt(key, 0);
    if (v >= 0 && v < count) return v;
    Report(key, std::to_string(v), "0");
    return 0;
}

// The silent counterpart of StoredFloat, for values about to be written, so that NaN never reaches
// the store through a setter.
float Kept(float v, float lo, float hi, float fallback) {
    return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}

}  // namespace

float GameSettings::MusicVolume() {
    return StoredFloat(kMusicVolume, 1.0f, 0.0f, 1.0f);
}

float GameSettings::EffectsVolume() {
    return StoredFloat(kEffectsVolume, 1.0f, 0.0f, 1.0f);
}

bool GameSettings::Fullscreen() {
    return StoredChoice(kFullscreen, 2) == 1;
}

std::optional<GameSettings::WindowSize> GameSettings::Window() {
    // With neither key present no size was ever saved, which is normal and gets no warning.
    if (!PlayerPrefs::HasKey(kWindowWidth) && !PlayerPrefs::HasKey(kWindowHeight)) return std::nullopt;
    const WindowSize size{PlayerPrefs::GetInt(kWindowWidth), PlayerPrefs::GetInt(kWindowHeight)};
    if (size.width >= kMinWindowWidth && size.height >= kMinWindowHeight && size.width <= kMaxWindowSide &&
        size.height <= kMaxWindowSide)
        return size;
    // Report adds the outer quotes, so the inner ones here make both key names appear quoted.
    Report("WindowWidth\" x \"WindowHeight", std::to_string(size.width) + " x " + std::to_string(size.height),
           "the default size");
    return std::nullopt;
}

GameSettings::ControlScheme GameSettings::Control() {
    return static_cast<ControlScheme>(StoredChoice(kControl, 2));
}

float GameSettings::CameraSensitivity() {
    return StoredFloat(kCameraSensitivity, 1.0f, kMinSensitivity, kMaxSensitivity);
}

GraphicsQualityLevel GameSettings::GraphicsQuality() {
    return static_cast<GraphicsQualityLevel>(StoredChoice(kGraphicsQuality, 4));
}

void GameSettings::SetMusicVolume(float volume) {
    PlayerPrefs::SetFloat(kMusicVolume, Kept(volume, 0.0f, 1.0f, 1.0f));
    ApplyAudio();
}

void GameSettings::SetEffectsVolume(float volume) {
    PlayerPrefs::SetFloat(kEffectsVolume, Kept(volume, 0.0f, 1.0f, 1.0f));
    ApplyAudio();
}

void GameSettings::SetFullscreen(bool on) {
    PlayerPrefs::SetInt(kFullscreen, on ? 1 : 0);
    Screen::SetFullScreen(on);
}

void GameSettings::SetWindow(WindowSize size) {
    // Each side is clamped by itself, so 100 x 20000 becomes 320 x 16384, a size Window() accepts
    // later.
    size.width = std::clamp(size.width, kMinWindowWidth, kMaxWindowSide);
    size.height = std::clamp(size.height, kMinWindowHeight, kMaxWindowSide);
    PlayerPrefs::SetInt(kWindowWidth, size.width);
    PlayerPrefs::SetInt(kWindowHeight, size.height);
    Screen::RequestWindowSize(size.width, size.height);
}

void GameSettings::SetControl(ControlScheme scheme) {
    PlayerPrefs::SetInt(kControl, static_cast<int>(scheme));
    ApplyControl();
}

void GameSettings::SetCameraSensitivity(float sensitivity) {
    PlayerPrefs::SetFloat(kCameraSensitivity, Kept(sensitivity, kMinSensitivity, kMaxSensitivity, 1.0f));
}

void GameSettings::SetGraphicsQuality(GraphicsQualityLevel level) {
    PlayerPrefs::SetInt(kGraphicsQuality, static_cast<int>(level));
    hh::GraphicsQuality::Request(level);
}

void GameSettings::ApplyAll() {
    ApplyAudio();
    ApplyControl();
    // The hh:: prefix is needed because inside this class the plain name means the getter.
    hh::GraphicsQuality::Request(GraphicsQuality());
}

void GameSettings::ApplyAudio() {
    AudioService* audio = AudioService::Current();
    // Without an audio service the volumes just stay in the store, where a later call finds them.
    if (!audio) return;
    audio->SetChannelVolume(AudioChannel::Music, MusicVolume());
    audio->SetChannelVolume(AudioChannel::Effects, EffectsVolume());
}

void GameSettings::ApplyControl() {
    DriveInput::SetPointerSteering(Control() == ControlScheme::Drag);
}

void GameSettings::ShowDriveButtons(GameObject* controls) {
    ApplyControl();
    if (!controls) return;
    const bool buttons = Control() == ControlScheme::Buttons;
    for (Transform* child : controls->transform().children()) child->gameObject().SetActive(buttons);
}

}  // namespace hh
