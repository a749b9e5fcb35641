#pragma once
// Shared by the menu tests: a headless runtime with a memory preferences store, the audio (null device),
// input and tween services, a registry that knows the menu components, and small object builders.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/input/InputService.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TweenService.h"
#include "game/menus/UiSoundPlayer.h"
#include "tests/support/HeadlessRuntime.h"

namespace hh::test {

class MenuTest : public ::testing::Test {
  protected:
    static constexpr float kStep = HeadlessRuntime::kStep;

    MenuTest() {
        Log::SetEcho(false);
        PlayerPrefs::Use(&store);
        audio = h.rt().AddService(std::make_unique<AudioService>());
        input = h.rt().AddService(std::make_unique<InputService>());
        TweenService::Of(h.rt());
    }
    ~MenuTest() override { PlayerPrefs::Use(nullptr); }

    Runtime& rt() { return h.rt(); }
    GameObject* Make(const std::string& name, GameObject* parent = nullptr, bool active = true) {
        GameObject* o = rt().CreateObject(name, parent);
        if (!active) o->SetActive(false);
        return o;
    }
    Slider* MakeSlider(const std::string& name, float max, GameObject* parent = nullptr) {
        Slider* s = Make(name, parent)->AddComponent<Slider>();
        s->maxValue = max;
        s->wholeNumbers = true;
        return s;
    }
    Text* MakeText(const std::string& name, const std::string& text = "", GameObject* parent = nullptr) {
        Text* t = Make(name, parent)->AddComponent<Text>();
        t->text = text;
        return t;
    }
    // Frames until `seconds` of game time have passed at time scale 1.
    void Seconds(double seconds) { h.Seconds(seconds); }
    void Frames(int n) { h.Frames(n); }
    // A key press as the player makes it: down for one frame, then up.
    void Tap(Key key) {
        input->InjectKey(key, true);
        h.Frame();
        input->InjectKey(key, false);
        h.Frame();
    }
    size_t Clicks(const char* clip) const { return audio->StartCount(clip); }
    // The scene's shared sound player (click and settings click), as the menu scene has one.
    UiSoundPlayer* MakeSoundPlayer() {
        GameObject* o = Make("Sound");
        o->AddComponent<AudioSource>()->playOnAwake = false;
        auto* player = o->AddComponent<UiSoundPlayer>();
        player->clickClip = AudioClips::Get("click");
        player->settingsClickClip = AudioClips::Get("settingsClick");
        return player;
    }
    // An audio source that does not start anything by itself, for screens that play their own click.
    static void AddQuietSource(GameObject& o) { o.AddComponent<AudioSource>()->playOnAwake = false; }

    HeadlessRuntime h;
    PrefsStore store;  // memory only
    AudioService* audio = nullptr;
    InputService* input = nullptr;
};

}  // namespace hh::test
