// The settings' keys: defaults when absent, stored values out of range clamped or ignored with one line per
// key and value, and what setting one applies at once (the volumes to the sound, the scheme to the driving).
#include "game/flow/GameSettings.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>

#include "engine/audio/AudioService.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/device/Screen.h"
#include "engine/input/DriveInput.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsDump.h"
#include "engine/prefs/PrefsStore.h"

namespace hh {
namespace {

// Checks that the settings' getters repair what the preferences hold and that the setters both
// store a value and pass it on. Each test has its own PrefsStore installed behind PlayerPrefs and
// a runtime with an audio service, so a test can write raw values to the store and read them
// through GameSettings, or the other way round. The steering, quality and screen state is static,
// so the destructor resets it for the next test.
class GameSettingsTest : public ::testing::Test {
  protected:
    GameSettingsTest() {
        Log::SetEcho(false);
        PlayerPrefs::Use(&store);
        audio = runtime.AddService(std::make_unique<AudioService>());
    }
    ~GameSettingsTest() override {
        // This body runs before the members are destroyed, so PlayerPrefs lets go of the store
        // while it still exists.
        PlayerPrefs::Use(nullptr);
        DriveInput::SetPointerSteering(false);
        GraphicsQuality::Reset();
        Screen::Reset();
    }
    PrefsStore store;
    Runtime runtime;
    // Owned by the runtime, so it is valid only as long as that is.
    AudioService* audio = nullptr;
};

TEST_F(GameSettingsTest, AbsentKeysGiveTheDefaults) {
    LogCapture log;
    EXPECT_EQ(GameSettings::MusicVolume(), 1.0f);
    EXPECT_EQ(GameSettings::EffectsVolume(), 1.0f);
    EXPECT_FALSE(GameSettings::Fullscreen());
    // Tests false when no usable size is stored; otherwise it is dereferenced for the size.
    EXPECT_FALSE(GameSettings::Window());
    EXPECT_EQ(GameSettings::Control(), GameSettings::ControlScheme::Buttons);
    EXPECT_EQ(GameSettings::CameraSensitivity(), 1.0f);
    EXPECT_EQ(GameSettings::GraphicsQuality(), GraphicsQualityLevel::Auto);
    EXPECT_EQ(log.Warnings(), 0u);
}

TEST_F(GameSettingsTest, StoredValuesOutOfRangeAreKeptInRangeWithOneLine) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* key;
        PrefValue stored;
        // A closure, because the getters return different types; it holds the comparison with the
        // value the game should use.
        std::function<bool()> readsAsUsed;
    };
    // Finite volumes and sensitivities go to the nearer end of their range (7 to 1, -0.5 to 0, 0
    // to 0.25, 1e30 to 2). NaN and infinity give the default instead, so -inf reads as 1 and not
    // 0. Flags and choices outside their values also fall back to the default, and a bad width
    // discards the whole window size.
    const Case cases[] = {
        {"MusicVolume", 7.0f, [] { return GameSettings::MusicVolume() == 1.0f; }},
        {"MusicVolume", -0.5f, [] { return GameSettings::MusicVolume() == 0.0f; }},
        {"EffectsVolume", NAN, [] { return GameSettings::EffectsVolume() == 1.0f; }},
        {"EffectsVolume", -inf, [] { return GameSettings::EffectsVolume() == 1.0f; }},
        {"CameraSensitivity", 0.0f, [] { return GameSettings::CameraSensitivity() == 0.25f; }},
        {"CameraSensitivity", 1e30f, [] { return GameSettings::CameraSensitivity() == 2.0f; }},
        {"Fullscreen", 2, [] { return !GameSettings::Fullscreen(); }},
        {"Fullscreen", INT_MIN, [] { return !GameSettings::Fullscreen(); }},
        {"Control", -1, [] { return GameSettings::Control() == GameSettings::ControlScheme::Buttons; }},
        {"Control", 7, [] { return GameSettings::Control() == GameSettings::ControlScheme::Buttons; }},
        {"GraphicsQuality", 4, [] { return GameSettings::GraphicsQuality() == GraphicsQualityLevel::Auto; }},
        {"GraphicsQuality", INT_MAX,
         [] { return GameSettings::GraphicsQuality() == GraphicsQualityLevel::Auto; }},
        {"WindowWidth", 0, [] { return !GameSettings::Window(); }},
        {"WindowWidth", 99999, [] { return !GameSettings::Window(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + FormatPrefValue(c.stored));
        Log::Clear();
        store.Set(c.key, c.stored);
        // A usable height leaves the width as the only fault.
        if (std::string_view(c.key) == "WindowWidth") store.SetInt("WindowHeight", 600);
        // Started after the store is written, so the count covers just the reads.
        LogCapture log;
        EXPECT_TRUE(c.readsAsUsed());
        EXPECT_TRUE(c.readsAsUsed());
        EXPECT_EQ(log.Warnings(), 1u) << "one line, however often it is read";
        EXPECT_TRUE(log.Contains(std::string("\"") + c.key + "\""));
    }
}

TEST_F(GameSettingsTest, SettingAValueStoresItAndAppliesItAtOnce) {
    GameSettings::SetMusicVolume(0.3f);
    GameSettings::SetEffectsVolume(2.0f);  // kept in range
    EXPECT_FLOAT_EQ(store.GetFloat("MusicVolume"), 0.3f);
    EXPECT_FLOAT_EQ(store.GetFloat("EffectsVolume"), 1.0f);
    // Read from the service without running a frame, which shows the setter itself passed the
    // volume on.
    EXPECT_FLOAT_EQ(audio->channelVolume(AudioChannel::Music), 0.3f);
    EXPECT_FLOAT_EQ(audio->channelVolume(AudioChannel::Effects), 1.0f);

    GameSettings::SetControl(GameSettings::ControlScheme::Drag);
    // The scheme is stored as its number, so reordering the enum would change what saved
    // preferences mean.
    EXPECT_EQ(store.GetInt("Control"), 1);
    EXPECT_TRUE(DriveInput::pointerSteering());

    GameSettings::SetGraphicsQuality(GraphicsQualityLevel::Low);
    EXPECT_EQ(GraphicsQuality::Requested(), GraphicsQualityLevel::Low);
    EXPECT_EQ(store.GetInt("GraphicsQuality"), 1);

    GameSettings::SetFullscreen(true);
    // Starts false so that the true checked below must have come from the request.
    bool on = false;
    EXPECT_TRUE(Screen::TakeFullScreenRequest(on));
    EXPECT_TRUE(on);
    GameSettings::SetWindow({1024, 600});
    int w = 0, h = 0;
    EXPECT_TRUE(Screen::TakeWindowSizeRequest(w, h));
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 600);
    // Reads the size back through the getter, so the stored half of SetWindow is covered besides
    // the request to the screen.
    EXPECT_EQ(*GameSettings::Window(), (GameSettings::WindowSize{1024, 600}));
}

}  // namespace
}  // namespace hh
