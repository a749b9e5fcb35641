#pragma once
// The player's settings, kept in the preferences store under keys of their own and applied at once:
//
//   "MusicVolume"       float 0..1 (1 when absent)     the music channel of every audio source
//   "EffectsVolume"     float 0..1 (1 when absent)     every other sound
//   "Fullscreen"        int 0 / 1                      the window covers the screen
//   "WindowWidth"       int, "WindowHeight" int        the last size of the window (--window overrides)
//   "Control"           int 0 / 1                      0: on-screen pedals and steering buttons;
//                                                      1: steering by pointer drag or gamepad stick, no
//                                                      buttons
//   "CameraSensitivity" float 0.25..2 (1 when absent)  how far the drag and orbit cameras turn per pointer
//   move "GraphicsQuality"   int 0..3                       Auto, Low, Medium, High (what the renderer may
//   draw)
//
// A stored value out of range (an outside edit, an old build) is clamped or, where no value near it makes
// sense, replaced by the default, with one line per key and value; the store keeps what it holds until the
// player changes the setting. Main thread only.
#include <optional>

#include "engine/device/GraphicsQuality.h"

namespace hh {

class GameObject;

class GameSettings {
  public:
    static constexpr const char* kMusicVolume = "MusicVolume";
    static constexpr const char* kEffectsVolume = "EffectsVolume";
    static constexpr const char* kFullscreen = "Fullscreen";
    static constexpr const char* kWindowWidth = "WindowWidth";
    static constexpr const char* kWindowHeight = "WindowHeight";
    static constexpr const char* kControl = "Control";
    static constexpr const char* kCameraSensitivity = "CameraSensitivity";
    static constexpr const char* kGraphicsQuality = "GraphicsQuality";

    static constexpr float kMinSensitivity = 0.25f, kMaxSensitivity = 2.0f;
    static constexpr int kMinWindowWidth = 320, kMinWindowHeight = 180, kMaxWindowSide = 16384;

    enum class ControlScheme { Buttons = 0, Drag = 1 };
    struct WindowSize {
        int width;
        int height;
        bool operator==(const WindowSize&) const = default;
    };

    static float MusicVolume();
    static float EffectsVolume();
    static bool Fullscreen();
    // The stored size, when both keys hold a usable one.
    static std::optional<WindowSize> Window();
    static ControlScheme Control();
    static float CameraSensitivity();
    static GraphicsQualityLevel GraphicsQuality();

    // Store and apply (values are kept in range first).
    static void SetMusicVolume(float volume);
    static void SetEffectsVolume(float volume);
    static void SetFullscreen(bool on);
    static void SetWindow(WindowSize size);
    static void SetControl(ControlScheme scheme);
    static void SetCameraSensitivity(float sensitivity);
    static void SetGraphicsQuality(GraphicsQualityLevel level);

    // The volumes to the audio service, the control scheme to the driving input, the quality to the
    // renderer's request; the window is the executable's (it opens it with Fullscreen and Window).
    static void ApplyAll();
    static void ApplyAudio();
    static void ApplyControl();
    // The on-screen driving buttons under `controls` (its children) show only with the buttons scheme; the
    // group itself stays as its level shows it (it marks the player being in control). Applies the scheme.
    static void ShowDriveButtons(GameObject* controls);
};

}  // namespace hh
