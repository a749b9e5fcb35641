// The build's own start-up scenes, loaded from their content files: boot, terms, splash, then "Main Menu".
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/ContentSceneSource.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsService.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/UiAutomation.h"
#include "engine/ui/UiComponents.h"
#include "game/ads/AdNetworkSettings.h"
#include "game/ads/AdsComponents.h"
#include "game/ads/AdsManager.h"
#include "game/flow/FlowComponents.h"
#include "game/flow/LaunchOptions.h"
#include "sdk/ads/AdsNetwork.h"
#include "sdk/ads/AdsService.h"
#include "sdk/consent/TermsOfServiceDialog.h"
#include "tests/support/HeadlessRuntime.h"

namespace hh {
namespace {

// The build's boot and splash scenes from their files; "Main Menu" is the menus' own business, so a stand-in
// made in code takes its place here.
class StartUpScenes : public SceneSource {
  public:
    StartUpScenes(ContentSceneSource& content, Runtime& runtime) : content_(&content), menu_(runtime) {
        menu_.Add("Main Menu", [](Runtime& rt, Scene&) { rt.CreateObject("Menu"); });
    }
    bool Has(const std::string& name) const override { return name == "Main Menu" || content_->Has(name); }
    std::unique_ptr<SceneBuilder> Open(const std::string& name, Scene& target) override {
        return name == "Main Menu" ? menu_.Open(name, target) : content_->Open(name, target);
    }

  private:
    ContentSceneSource* content_;
    test::CodeSceneSource menu_;
};

// Launches the game's first scenes against the real content files. Start can be called more than
// once in a test, each call being a new launch; the static state is reset in SetUp and TearDown,
// while the registry is filled once and serves every launch.
class StartUpContent : public ::testing::Test {
  protected:
    void SetUp() override {
        ads::AdsNetwork::Instance().Reset();
        LaunchOptions::Reset();
        LaunchOptions::contentDir = HH_SOURCE_DIR "/content";  // as the executable sets it
        AdNetworkSettings::Clear();
        AdsManager::instance = nullptr;
        PlayerPrefs::Use(&store);
        RegisterUiComponents(registry);
        RegisterRenderComponents(registry);
        RegisterFlowComponents(registry);
        RegisterAdsComponents(registry);
    }
    void TearDown() override {
        // Destroyed while the preferences and the ads network are still as the launch knew them;
        // the static state is cleared only afterwards.
        runtime.reset();
        PlayerPrefs::Use(nullptr);
        ads::AdsNetwork::Instance().Reset();
        LaunchOptions::Reset();
        AdNetworkSettings::Clear();
    }
    // A launch of the game; with a data directory its preferences live there, as the executable keeps them.
    Runtime& Start(const std::string& dataDir = "") {
        // The old runtime has to go before content and scenes are replaced below, because it still
        // points at them.
        runtime.reset();
        // A later launch must not find the manager of the one before.
        AdsManager::instance = nullptr;
        runtime = std::make_unique<Runtime>();
        runtime->AddService(std::make_unique<ads::AdsService>(ads::AdsServiceOptions::For("fill", true)));
        if (!dataDir.empty())
            runtime->AddService(std::make_unique<PrefsService>(PrefsStore::OpenIn(dataDir)));
        content = std::make_unique<ContentSceneSource>(HH_SOURCE_DIR "/content", registry);
        content->Install(*runtime);
        scenes = std::make_unique<StartUpScenes>(*content, *runtime);
        runtime->SetSceneSource(scenes.get());
        // The start-up order the build lists first (build.json is the build's; these three lead it).
        runtime->SetBuildOrder({"Boot", "Splash", "Main Menu"});
        return *runtime;
    }
    void Seconds(double s) {
        // Adding 0.5 rounds to the nearest frame, since a product such as 3.45 * 60 may land a
        // hair under 207 and the cast alone would drop a frame.
        for (int i = 0, n = static_cast<int>(s * 60.0 + 0.5); i < n; ++i) runtime->Frame(1.0f / 60.0f);
    }

    // Serves the launches that are given no data directory.
    PrefsStore store;
    ComponentRegistry registry;
    std::unique_ptr<ContentSceneSource> content;
    std::unique_ptr<StartUpScenes> scenes;
    // Declared last and so destroyed first, ahead of the scene sources and the registry it depends
    // on.
    std::unique_ptr<Runtime> runtime;
};

TEST_F(StartUpContent, AFirstRunGoesFromTheTermsThroughTheSplashToTheMainMenuWithoutAWarning) {
    Runtime& rt = Start();
    LogCapture log;
    ASSERT_TRUE(rt.LoadSceneNow("Boot"));
    Seconds(1.0);
    ASSERT_TRUE(consent::TermsOfServiceDialog::IsShowing());
    ASSERT_NE(rt.FindPath("Canvas/Title"), nullptr);  // the first frame is not blank
    AdsManager* manager = AdsManager::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->privacyPolicyLink, "https://harborhaul.example/privacy");
    EXPECT_EQ(manager->termAndServicesLink, "https://harborhaul.example/terms");

    GameObject* accept = rt.FindPath("ConsentCanvas/TermsDialog/AcceptButton");
    ASSERT_NE(accept, nullptr);
    ASSERT_TRUE(ClickObject(*accept));
    // The click only asks for the next scene; this frame brings it in.
    rt.Frame(1.0f / 60.0f);
    EXPECT_EQ(rt.activeScene().name(), "Splash");
    // Stops just short of the splash's 3.5 s, and the 0.1 s after it goes past.
    Seconds(3.45);
    EXPECT_EQ(rt.activeScene().name(), "Splash");
    Seconds(0.1);
    EXPECT_EQ(rt.activeScene().name(), "Main Menu");
    EXPECT_EQ(rt.time().timeScale, 1.0f);
    // The same object as in the boot scene: the manager outlives both scene changes.
    EXPECT_EQ(AdsManager::Instance(), manager);
    EXPECT_FALSE(AdNetworkSettings::admobRewardedAdId.empty());  // read from the build's settings file
    ads::AdsNetwork::Instance().Settle();
    EXPECT_EQ(log.Warnings(), 0u);
    // Errors are looked for by their prefix, apart from the count of warnings; rfind from 0
    // matches only at a line's start.
    for (const auto& line : log.Lines()) EXPECT_EQ(line.rfind("error: ", 0), std::string::npos) << line;
}

TEST_F(StartUpContent, ALaterRunOnTheSameDeviceGoesStraightToTheSplash) {
    const auto dir = std::filesystem::path(HH_BINARY_DIR) / ("startup-device-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);

    // The directory stands for the device: both launches keep their preferences in it.
    Runtime& first = Start(dir.string());
    ASSERT_TRUE(first.LoadSceneNow("Boot"));
    Seconds(0.5);
    GameObject* accept = first.FindPath("ConsentCanvas/TermsDialog/AcceptButton");
    ASSERT_NE(accept, nullptr);
    ASSERT_TRUE(ClickObject(*accept));
    Seconds(0.5);
    ASSERT_EQ(first.activeScene().name(), "Splash");
    // Ends the first launch completely, so the acceptance can reach the second only through the
    // files in the directory. The reference first is dead from here on.
    runtime.reset();  // the player closes the game

    LogCapture log;
    Runtime& second = Start(dir.string());
    ASSERT_TRUE(second.LoadSceneNow("Boot"));
    // A single frame is enough when the terms are already accepted: boot passes straight on
    // without opening the dialog.
    second.Frame(1.0f / 60.0f);
    EXPECT_FALSE(consent::TermsOfServiceDialog::IsShowing());
    EXPECT_EQ(second.activeScene().name(), "Splash");
    EXPECT_TRUE(log.Contains("Accepted Terms of Service"));
    // The launch is closed before its directory is deleted, so nothing is still using the
    // preferences there.
    runtime.reset();
    // Leaves PlayerPrefs on the fixture's own store, which lasts until TearDown withdraws it.
    PlayerPrefs::Use(&store);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace hh
