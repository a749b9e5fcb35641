// The splash screen's timing and the level root chooser.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/device/Screen.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "game/ads/AdsManager.h"
#include "game/flow/LevelRootSelector.h"
#include "game/flow/SplashController.h"
#include "tests/support/HeadlessRuntime.h"

namespace hh::test {
namespace {

// Runs the splash and the level root chooser in small scenes made in code. The splash tests load
// its scene, run frames and tell from the active scene's name whether its time is up; the level
// test stores a LevelID, builds a scene and looks at the roots one frame later. The preferences,
// the screen state and the ads manager pointer are static, so they are set up around each test.
// The runtime is held by pointer so that each case can start with a new one.
class Flow : public ::testing::Test {
  protected:
    void SetUp() override {
        PlayerPrefs::Use(&store);
        Screen::Reset();
        AdsManager::instance = nullptr;
    }
    void TearDown() override {
        // The runtime goes first, so whatever its components do on the way down still finds the
        // preferences in place.
        h.reset();
        PlayerPrefs::Use(nullptr);
        Screen::Reset();
    }
    PrefsStore store;
    std::unique_ptr<HeadlessRuntime> h = std::make_unique<HeadlessRuntime>();
};

TEST_F(Flow, TheSplashLoadsMainMenuAfterThreeAndAHalfSecondsOfGameTimeWithoutAnAdsManager) {
    struct Case {
        float timeScale;
        // The splash's 3.5 s of game time divided by the time scale: at 0.5 that is 7 s of frames.
        double unscaledSeconds;
    };
    for (const Case& c : {Case{1.0f, 3.5}, Case{0.5f, 7.0}}) {
        SCOPED_TRACE(c.timeScale);
        h = std::make_unique<HeadlessRuntime>();
        h->AddScene("Splash",
                    [](Runtime& rt, Scene&) { rt.CreateObject("Splash")->AddComponent<SplashController>(); });
        h->AddScene(
            "Main Menu", [](Runtime& rt, Scene&) { rt.CreateObject("Menu"); }, /*slices=*/1);
        h->Load("Splash");
        h->rt().SetTimeScale(c.timeScale);
        LogCapture log;
        // Stops 0.05 s short of the change; the 0.1 s further down crosses it.
        h->Seconds(c.unscaledSeconds - 0.05);
        EXPECT_EQ(h->rt().activeScene().name(), "Splash");
        EXPECT_EQ(Screen::SleepTimeoutValue(), SleepTimeout::NeverSleep);
        EXPECT_TRUE(log.Contains("Cannot Find Gameobject with script Attached"));  // and it carried on
        h->Seconds(0.1);
        EXPECT_EQ(h->rt().activeScene().name(), "Main Menu");
        EXPECT_EQ(h->rt().time().timeScale, c.timeScale);  // the splash never touches it
    }
}

// Notes when it goes down (with its scene).
class Gone : public Component {
    HH_COMPONENT(Gone)
  public:
    // Not owned: the bool has to outlive the component, which writes to it while being destroyed.
    bool* flag = nullptr;
    // Set in the destructor, so it reports that the object is really gone and not just inactive.
    ~Gone() override {
        if (flag) *flag = true;
    }
};

// The scenes the runtime said were built in the background, in turn.
struct BuiltScenes : Service {
    std::vector<std::string> names;
    void SceneBuilt(Runtime&, Scene& scene) override {
        // The runtime announces a scene when it is built, which comes before it goes live.
        EXPECT_FALSE(scene.live());
        names.push_back(scene.name());
    }
};

// The menu is built while the splash shows (in the background, so nothing of it wakes), and at 3.5 s only
// its activation is left; a splash replaced before its time takes the held menu with it.
TEST_F(Flow, TheSplashBuildsTheMenuBehindItAndLetsItInOnlyWhenItsTimeIsUp) {
    for (const bool replacedEarly : {false, true}) {
        SCOPED_TRACE(replacedEarly ? "replaced early" : "shown its full time");
        h = std::make_unique<HeadlessRuntime>();
        auto* built = h->rt().AddService(std::make_unique<BuiltScenes>());
        // Stays at 1 if the menu let in is the one built earlier; a second build at the change
        // would make it 2.
        int builds = 0;
        GameObject* menu = nullptr;
        bool menuGone = false;
        h->AddScene("Splash",
                    [](Runtime& rt, Scene&) { rt.CreateObject("Splash")->AddComponent<SplashController>(); });
        // The builder writes to this round's locals by reference, so the runtime that keeps it
        // must be gone before they are.
        h->AddScene(
            "Main Menu",
            [&](Runtime& rt, Scene&) {
                ++builds;
                menu = rt.CreateObject("Menu");
                menu->AddComponent<Gone>()->flag = &menuGone;
            },
            /*slices=*/3);
        h->AddScene("Other", [](Runtime& rt, Scene&) { rt.CreateObject("Other"); });
        h->Load("Splash");
        // Plenty for three slices and well short of 3.5 s, so the menu must be complete but held
        // back.
        h->Seconds(1.0);
        EXPECT_EQ(builds, 1);
        EXPECT_EQ(h->rt().activeScene().name(), "Splash");
        ASSERT_NE(menu, nullptr);
        EXPECT_FALSE(menu->scene().live());
        EXPECT_EQ(built->names, std::vector<std::string>{"Main Menu"});
        if (replacedEarly) {
            EXPECT_FALSE(menuGone);
            // The change is carried out in the next frame, and the menu held for the splash is
            // destroyed along with it.
            h->rt().LoadScene("Other");
            h->Frames(1);
            EXPECT_TRUE(menuGone);
            // Runs well past the splash's 3.5 s, so a menu load that had survived would replace
            // "Other".
            h->Seconds(5.0);
            EXPECT_EQ(h->rt().activeScene().name(), "Other");
            EXPECT_EQ(builds, 1);
            h.reset();  // before the flags it writes to go
            continue;
        }
        // With the first second this makes 3.45 s; the four frames after it, about 0.07 s, end
        // just past 3.5 s.
        h->Seconds(2.5 - 0.05);
        EXPECT_EQ(h->rt().activeScene().name(), "Splash");
        h->Frames(4);
        EXPECT_EQ(h->rt().activeScene().name(), "Main Menu");
        EXPECT_EQ(builds, 1);  // the one built behind the splash
        EXPECT_TRUE(menu->scene().live());
        EXPECT_FALSE(menuGone);
        h->Seconds(2.0);
        EXPECT_EQ(h->rt().activeScene().name(), "Main Menu");
        // Destroying the menu sets menuGone, so this has to happen before the round's locals go.
        h.reset();
    }
}

TEST_F(Flow, TheSplashWaitsForeverWhileGameTimeStandsStill) {
    h->AddScene("Splash",
                [](Runtime& rt, Scene&) { rt.CreateObject("Splash")->AddComponent<SplashController>(); });
    h->AddScene("Main Menu", [](Runtime& rt, Scene&) { rt.CreateObject("Menu"); });
    h->Load("Splash");
    h->rt().SetTimeScale(0.0f);
    h->Seconds(10.0);
    EXPECT_EQ(h->rt().activeScene().name(), "Splash");
}

// A scene with three inactive level roots under one holder and a loader pointing at them.
struct Levels {
    // Plain pointers to objects the scene owns, in the order of the level ids.
    std::vector<GameObject*> roots;
    GameObject* holder = nullptr;
};

Levels BuildLevels(HeadlessRuntime& h, const std::string& sceneName) {
    Levels out;
    // The builder writes to this function's local, so the scene may be built only by the Load
    // below; a later load would write to a result that no longer exists.
    Levels* into = &out;
    h.AddScene(sceneName, [into](Runtime& rt, Scene&) {
        into->holder = rt.CreateObject("Levels");
        // The holder's offset in x and each level's own in z add up to a level's world position:
        // level 2 stands at (10, 0, 10). A level detached without keeping its place would lose the
        // 10 in x.
        into->holder->transform().SetLocalPosition({10.0f, 0.0f, 0.0f});
        auto* loader = rt.CreateObject("LevelLoader")->AddComponent<LevelRootSelector>();
        for (int i = 0; i < 3; ++i) {
            GameObject* level = rt.CreateObject("Level" + std::to_string(i), into->holder);
            level->transform().SetLocalPosition({0.0f, 0.0f, 5.0f * static_cast<float>(i)});
            level->SetActive(false);
            loader->Levels.emplace_back(level);
            into->roots.push_back(level);
        }
    });
    h.Load(sceneName);
    return out;
}

TEST_F(Flow, TheLevelLoaderActivatesTheStoredLevelAsARootOutsideMenusAndGarages) {
    struct Case {
        const char* scene;
        int levelId;
        int activated;  // -1: nothing changes
        bool logs;
    };
    // Three roots make 0 to 2 the valid ids. In play scenes, 3 and -1 fall off either end and cost
    // a line. The menu and garage scenes are left alone without one, even though their ids are
    // valid.
    const Case cases[] = {
        {"Game Play", 1, 1, false},  {"Level7", 0, 0, false},       {"Main Menu", 1, -1, false},
        {"Garage", 2, -1, false},    {"MenuGarage2", 0, -1, false}, {"Game Play", 3, -1, true},
        {"Game Play", -1, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " LevelID " + std::to_string(c.levelId));
        h = std::make_unique<HeadlessRuntime>();
        // Stored before the scene is loaded, so the id is in place whenever the chooser reads it.
        store.SetInt("LevelID", c.levelId);
        Levels levels = BuildLevels(*h, c.scene);
        LogCapture log;
        h->Frames(1);
        for (int i = 0; i < 3; ++i) {
            GameObject* level = levels.roots[static_cast<size_t>(i)];
            // With activated at -1 no index matches, so every root must still be inactive and
            // under its holder.
            const bool chosen = i == c.activated;
            EXPECT_EQ(level->activeSelf(), chosen) << i;
            EXPECT_EQ(level->transform().parent() == nullptr, chosen) << i;
            if (chosen) {  // detached where it stood
                EXPECT_FLOAT_EQ(level->transform().position().x, 10.0f);
                EXPECT_FLOAT_EQ(level->transform().position().z, 5.0f * static_cast<float>(i));
            }
        }
        EXPECT_EQ(log.Count("LevelLoader on 'LevelLoader'"), c.logs ? 1u : 0u);
    }
}

}  // namespace
}  // namespace hh::test
