#pragma once
// Shared by the ads manager's tests: a headless game with the start-up scenes built in code (a boot scene
// with the manager, a splash with its controller, an empty "Main Menu"), a memory-only preferences store that
// outlives each "launch", the ads network in the frame with its outcome forced, and the build's own ad
// settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/device/Application.h"
#include "engine/device/Screen.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/UiAutomation.h"
#include "game/ads/AdNetworkSettings.h"
#include "game/ads/AdsManager.h"
#include "game/flow/LaunchOptions.h"
#include "game/flow/SplashController.h"
#include "sdk/ads/AdsNetwork.h"
#include "sdk/ads/AdsService.h"
#include "sdk/ads/MainThreadDispatcher.h"
#include "tests/support/HeadlessRuntime.h"

namespace hh::test {

inline constexpr const char* kPrivacyLink = "https://harborhaul.example/privacy";
inline constexpr const char* kTermsLink = "https://harborhaul.example/terms";

class AdsManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        network().Reset();
        ads::MainThreadDispatcher::Clear();
        LaunchOptions::Reset();
        LaunchOptions::contentDir = HH_SOURCE_DIR "/content";
        AdNetworkSettings::Clear();
        AdsManager::userConsent = false;
        AdsManager::instance = nullptr;
        Screen::Reset();
        PlayerPrefs::Use(&store);
        Application::SetUrlOpener([this](const std::string& address) {
            opened.push_back(address);
            return true;
        });
    }
    void TearDown() override {
        game.reset();  // scenes go down while the store is still installed
        PlayerPrefs::Use(nullptr);
        network().Reset();
        LaunchOptions::Reset();
        AdNetworkSettings::Clear();
        Application::Reset();
        Screen::Reset();
    }

    static ads::AdsNetwork& network() { return ads::AdsNetwork::Instance(); }

    // A fresh launch of the game on the same device (same store): the runtime, the three start-up scenes and
    // the ads network in the frame. Headless, so full-screen ads close by themselves a second after their
    // close button appears.
    HeadlessRuntime& Launch(const std::string& adsMode = "fill") {
        game.reset();
        AdsManager::instance = nullptr;
        game = std::make_unique<HeadlessRuntime>();
        game->rt().AddService(std::make_unique<ads::AdsService>(ads::AdsServiceOptions::For(adsMode, true)));
        game->AddScene("Boot", [](Runtime& rt, Scene&) {
            auto* manager = rt.CreateObject("AdsManager")->AddComponent<AdsManager>();
            manager->privacyPolicyLink = kPrivacyLink;
            manager->termAndServicesLink = kTermsLink;
        });
        game->AddScene("Splash", [](Runtime& rt, Scene&) {
            rt.CreateObject("Splash")->AddComponent<SplashController>();
        });
        game->AddScene("Main Menu", [](Runtime& rt, Scene&) { rt.CreateObject("Menu"); });
        return *game;
    }
    // Launch, then the boot scene as the executable starts it.
    HeadlessRuntime& Boot(const std::string& adsMode = "fill") {
        Launch(adsMode);
        game->Load("Boot");
        return *game;
    }
    // A launch after the terms were accepted in an earlier run: the boot flow goes straight to the splash.
    HeadlessRuntime& BootAccepted(const std::string& adsMode = "fill") {
        store.SetInt("GDPRShown", 1);
        return Boot(adsMode);
    }

    void Frames(int n) { game->Frames(n); }
    void Seconds(double s) { game->Seconds(s); }
    // Runs frames and then waits for what the network's thread still has to raise, so log lines are in.
    void Settle() { network().Settle(); }

    AdsManager* Manager() { return game->rt().FindObjectOfType<AdsManager>(); }
    std::string ActiveScene() { return game->rt().activeScene().name(); }

    std::vector<ads::RequestRecord> RequestsOf(ads::AdFormat format) {
        std::vector<ads::RequestRecord> out;
        for (auto& r : network().Requests())
            if (r.format == format) out.push_back(r);
        return out;
    }

    void Click(const std::string& path) {
        GameObject* o = game->rt().FindPath(path);
        ASSERT_NE(o, nullptr) << path;
        std::string why;
        ASSERT_TRUE(ClickObject(*o, &why)) << path << ": " << why;
    }

    PrefsStore store;  // memory only: the device's storage across launches
    std::vector<std::string> opened;
    std::unique_ptr<HeadlessRuntime> game;
};

}  // namespace hh::test
