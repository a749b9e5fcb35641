// The results screen as the game's content builds it: the "Game Over" scene and the results screen placed
// inactive inside a level, with the outcome keys set before the screen starts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/data/ContentSceneSource.h"
#include "engine/device/Application.h"
#include "engine/device/Screen.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsService.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiAutomation.h"
#include "engine/ui/UiService.h"
#include "game/level/ResultsScreen.h"
#include "game/menus/MainMenuButtons.h"
#include "tests/game/menus/CraneContentFixture.h"
#include "tests/support/HeadlessRuntime.h"
#include "tests/support/PictureChecks.h"

namespace hh {
namespace {

// A level scene as the level helper's scenes hold the results screen: placed, inactive, until the level ends.
const char* kLevelWithResults = R"({"scene": "Level With Results", "objects": [
  {"id": "manager", "name": "Manager"},
  {"id": "results", "template": "results_screen", "name": "FinalScript", "active": false}
]})";

// The content's scenes first, then the stand-in level and menu scenes built in code.
class Scenes : public SceneSource {
  public:
    // Keeps only the addresses of the two sources, so both have to outlive this object. The
    // fixture passes the runtime wrapper's code-built scenes and its own content source.
    Scenes(SceneSource& code, SceneSource& content) : code_(&code), content_(&content) {}
    // A name counts as present when either source has it. Open asks the content first, so a name
    // in both would open the content's version.
    bool Has(const std::string& name) const override { return code_->Has(name) || content_->Has(name); }
    std::unique_ptr<SceneBuilder> Open(const std::string& name, Scene& target) override {
        return content_->Has(name) ? content_->Open(name, target) : code_->Open(name, target);
    }

  private:
    SceneSource* code_;
    SceneSource* content_;
};

class ResultsScreenTest : public ::testing::Test {
  protected:
    // The component types are registered before a content scene is opened, since the scenes and
    // templates name components that the registry has to build. The content is made once per test,
    // while Fresh may replace the runtime several times within one.
    void SetUp() override {
        Log::SetEcho(false);
        test::RegisterResultsAndCrane(ComponentRegistry::Global());
        content = std::make_unique<ContentSceneSource>(
            test::MakeContentDir("results", {{"results_screen", "crane_rig", "crane_yard_menu"},
                                             {"Game Over"},
                                             {{"Level With Results", kLevelWithResults}}}));
        Fresh();
    }
    // The runtime goes first, while the scene sources it points at still exist. The application
    // state is reset after it, because the address opener set in Fresh captures this fixture.
    void TearDown() override {
        world.reset();
        Application::Reset();
    }
    // A new runtime with an empty preferences store, as after a fresh install.
    void Fresh() {
        // The old runtime is dropped before the new one is built. Plain assignment would construct
        // the new one first, and two runtimes would be alive at once. It also frees the old scene
        // source for replacement further down.
        world.reset();
        world = std::make_unique<test::HeadlessRuntime>();
        test::HeadlessRuntime& w = *world;
        // Stand-in scenes to leave to; a level takes four frames to build, so the bar has something to show.
        w.AddScene(
            "Main Menu", [](Runtime& rt, hh::Scene&) { rt.CreateObject("Menu"); }, 4);
        // Levels 1 to 14 only: "Level15" and "Game Play" are left out, so a test that goes to
        // either has to add it, and one test relies on "Level15" being absent.
        for (int level = 1; level <= 14; ++level)
            w.AddScene(
                "Level" + std::to_string(level), [](Runtime& rt, hh::Scene&) { rt.CreateObject("Road"); }, 4);
        scenes = std::make_unique<Scenes>(w.scenes, *content);
        w.rt().SetSceneSource(scenes.get());
        ComponentRegistry::Global().InstallCloneFixup(w.rt());
        w.rt().AddService(std::make_unique<PrefsService>(std::make_unique<PrefsStore>()));
        // The runtime owns the service and this is a plain pointer into it, valid until the next
        // Fresh. A new service also starts its clip counts at zero, which lets the table test
        // expect exactly one start per case.
        audio = w.rt().AddService(std::make_unique<AudioService>());
        opened.clear();
        // Addresses are recorded instead of opened. Returning true reports success to the caller.
        Application::SetUrlOpener([this](const std::string& address) {
            opened.push_back(address);
            return true;
        });
    }

    // Filled by position in the tests. {"LevelComplete", 3, 3, 0, 150, 42, 100} is level 3
    // completed with level 3 the highest unlocked, not rated yet, 150 earned, 42 seconds left and
    // 100 already in the total.
    struct Outcome {
        std::string gameOver;
        int level = 0, unlocked = 0, rateUs = 0, earning = 0, time = 0, total = 0;
    };
    // A zero or an empty string means the key is not written at all, as on a fresh install. A test
    // that needs a stored 0 has to call PlayerPrefs itself.
    void Store(const Outcome& o) {
        if (!o.gameOver.empty()) PlayerPrefs::SetString("GameOver", o.gameOver);
        if (o.level) PlayerPrefs::SetInt("Level", o.level);
        if (o.unlocked) PlayerPrefs::SetInt("UnlockedLevel", o.unlocked);
        if (o.rateUs) PlayerPrefs::SetInt("RateUs", o.rateUs);
        if (o.earning) PlayerPrefs::SetInt("Earning", o.earning);
        if (o.time) PlayerPrefs::SetInt("Time", o.time);
        if (o.total) PlayerPrefs::SetInt("TotalEarning", o.total);
    }
    // The "Game Over" scene with the outcome stored beforehand, after its first frame.
    void OpenGameOver(const Outcome& o) {
        // The keys go in before the scene loads, because the screen banks the earning and picks
        // its panel from them when it starts. A failed ASSERT here returns from this helper only;
        // the test body carries on.
        Store(o);
        ASSERT_TRUE(h().rt().LoadSceneNow("Game Over"));
        h().Frame();
    }
    // Throws rather than returning null, so a wrong path ends the test with the path in the
    // message. The screen's root is "Results" in the "Game Over" scene but "FinalScript" in the
    // level scene.
    GameObject& At(const std::string& path) {
        GameObject* o = h().rt().FindPath(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    // Looks at the whole chain of parents, so a panel that is switched on inside a hidden card
    // does not count as shown.
    bool Shown(const std::string& path) { return At(path).activeInHierarchy(); }
    std::string TextAt(const std::string& path) { return TextOf(At(path)).value_or("(no text)"); }
    void Click(const std::string& path) {
        std::string why;
        ASSERT_TRUE(ClickObject(At(path), &why)) << why;
        h().Frame();  // the click runs at this frame's update step
    }
    std::string ActiveScene() { return h().rt().activeScene().name(); }
    // Frames until the active scene is `name` (at most `frames`).
    bool ReachScene(const std::string& name, int frames = 20) {
        for (int i = 0; i < frames && ActiveScene() != name; ++i) h().Frame();
        return ActiveScene() == name;
    }

    // Declared before the runtime, which uses them until it goes.
    std::unique_ptr<ContentSceneSource> content;
    std::unique_ptr<Scenes> scenes;
    // Members are destroyed in reverse order of declaration, so the runtime goes before the scene
    // sources above it. Keep it below them.
    std::unique_ptr<test::HeadlessRuntime> world;
    test::HeadlessRuntime& h() { return *world; }
    AudioService* audio = nullptr;
    std::vector<std::string> opened;
};

// These paths hold for the "Game Over" scene only. The table test below also compares the panel
// constants by address, so its rows must use them and not a retyped string.
constexpr const char* kComplete = "Results/Card/LevelComplete";
constexpr const char* kTimeUp = "Results/Card/TimeUp";
constexpr const char* kCrash = "Results/Card/Crash";
constexpr const char* kPrompt = "Results/RateDialog";
constexpr const char* kNext = "Results/Card/Buttons/Next";
constexpr const char* kRestart = "Results/Card/Buttons/Restart";
constexpr const char* kMenu = "Results/Card/Buttons/MainMenu";
constexpr const char* kLoading = "Results/Loading";

// Each row stores an outcome, opens the scene for one frame and checks the bank, the unlocked
// level, the texts, the panel, the buttons and the sound together.
TEST_F(ResultsScreenTest, EachOutcomeBanksShowsAndSoundsAsItShould) {
    struct Case {
        const char* name;
        Outcome in;
        int totalAfter, unlockedAfter;
        const char* panel;  // "" for none
        bool prompt, next;
        const char* sound;  // clip started, "" for none
        bool heard;         // still sounding after the first frame
    };
    // In the first row 100 + 150 gives 250, and since level 3 is also the highest unlocked, level
    // 4 opens. In the third row level 2 is below the unlocked 5, so that stays 5. The prompt is
    // expected after levels 3 and 15, not after 2 or 4, and not after level 6 once RateUs is 1.
    const Case cases[] = {
        {"third level completed",
         {"LevelComplete", 3, 3, 0, 150, 42, 100},
         250,
         4,
         kComplete,
         true,
         true,
         "levelComplete",
         true},
        {"fourth: no prompt",
         {"LevelComplete", 4, 4, 0, 150, 9, 0},
         150,
         5,
         kComplete,
         false,
         true,
         "levelComplete",
         true},
        {"an older level unlocks nothing",
         {"LevelComplete", 2, 5, 0, 150, 30, 0},
         150,
         5,
         kComplete,
         false,
         true,
         "levelComplete",
         true},
        {"the last level",
         {"LevelComplete", 15, 15, 0, 150, 1, 1000},
         1150,
         16,
         kComplete,
         true,
         false,
         "levelComplete",
         true},
        {"rated already",
         {"LevelComplete", 6, 6, 1, 150, 5, 0},
         150,
         7,
         kComplete,
         false,
         true,
         "levelComplete",
         true},
        {"time up", {"TimeUp", 5, 5, 0, 0, 0, 300}, 300, 5, kTimeUp, false, true, "crash", true},
        {"crash: the sound is cut off",
         {"Crash", 5, 5, 0, 0, 0, 300},
         300,
         5,
         kCrash,
         false,
         true,
         "crash",
         false},
        // A skip writes no earning: the previous outcome's is banked again, and nothing shows.
        {"skipped", {"LevelSkipped", 5, 5, 0, 150, 20, 300}, 450, 5, "", false, true, "", false},
        {"fresh install", {}, 0, 0, "", false, true, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();  // a fresh runtime and store per case
        OpenGameOver(c.in);
        EXPECT_EQ(PlayerPrefs::GetInt("TotalEarning"), c.totalAfter);
        EXPECT_EQ(At("Results").GetComponent<ResultsScreen>()->totalEarning, c.totalAfter);
        EXPECT_EQ(PlayerPrefs::GetInt("UnlockedLevel"), c.unlockedAfter);
        EXPECT_EQ(TextAt("Results/Card/TimeLeft/Value"), " " + std::to_string(c.in.time) + " Sec");
        EXPECT_EQ(TextAt("Results/Card/Earning/Value"), " $ " + std::to_string(c.in.earning));
        // This compares pointers, not text: a row's panel is a copy of one of these three
        // constants. The "" of a row without a panel matches none of them, so all three must be
        // hidden.
        for (const char* panel : {kComplete, kTimeUp, kCrash})
            EXPECT_EQ(Shown(panel), panel == c.panel) << panel;
        EXPECT_EQ(Shown(kPrompt), c.prompt);
        EXPECT_EQ(Shown(kNext), c.next);
        EXPECT_EQ(audio->StartCount("levelComplete"), std::string(c.sound) == "levelComplete" ? 1u : 0u);
        EXPECT_EQ(audio->StartCount("crash"), std::string(c.sound) == "crash" ? 1u : 0u);
        // A crash starts its clip and then has its audio source disabled, so the start is counted
        // once while nothing is playing after the frame. A time-up uses the same clip and keeps
        // sounding.
        auto* source = At("Results").GetComponent<AudioSource>();
        EXPECT_EQ(source->isPlaying(), c.heard);
        EXPECT_EQ(source->enabled(), std::string(c.panel) != kCrash);
        EXPECT_FALSE(Shown(kLoading));
    }
}

// 2147483600 + 150 is 103 past the largest int, 2147483647, so the total is held at that value.
// The unlocked level is already there, and adding one would overflow as well. Each case logs one
// line.
TEST_F(ResultsScreenTest, ATotalAtTheEndOfTheRangeIsHeldThereNotWrappedAround) {
    // Capturing starts before the scene opens, because the banking and its messages happen while
    // the screen starts.
    LogCapture log;
    OpenGameOver({"LevelComplete", 2147483647, 2147483647, 0, 150, 3, 2147483600});
    EXPECT_EQ(PlayerPrefs::GetInt("TotalEarning"), 2147483647);
    EXPECT_EQ(PlayerPrefs::GetInt("UnlockedLevel"), 2147483647);
    EXPECT_EQ(log.Count("FinalGameOver: TotalEarning 2147483600 + 150 is out of range; stored as 2147483647"),
              1u);
    EXPECT_EQ(log.Count("FinalGameOver: UnlockedLevel 2147483647 + 1 is out of range"), 1u);
}

TEST_F(ResultsScreenTest, NextAtLevelFourteenStoresFifteenAndLoadsItBehindTheBar) {
    h().AddScene(
        "Level15", [](Runtime& rt, hh::Scene&) { rt.CreateObject("Road"); }, 4);
    OpenGameOver({"LevelComplete", 14, 14, 0, 150, 12, 0});
    Time::SetTimeScale(0.0f);  // a completed level stops the clock
    Click(kNext);
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), 15);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_TRUE(Shown(kLoading));
    Slider* bar = At("Results/Loading/Bar").GetComponent<Slider>();
    std::vector<float> values;
    // The bar belongs to the "Game Over" scene, so it is read only while that scene is still
    // active. The limit of 20 samples ends the loop if the load never finishes.
    while (ActiveScene() == "Game Over" && values.size() < 20) {
        values.push_back(bar->value());
        h().Frame();
    }
    EXPECT_EQ(ActiveScene(), "Level15");
    ASSERT_GE(values.size(), 3u);
    EXPECT_GT(values.back(), values.front()) << "the bar follows the load's progress x 100";
    EXPECT_LE(values.back(), 100.0f);
}

// The new level number is stored before the load is known to work, so Level is 15 even though the
// scene stays where it is.
TEST_F(ResultsScreenTest, NextToALevelSceneThatDoesNotExistLeavesTheLoadingUp) {
    OpenGameOver({"LevelComplete", 14, 14, 0, 150, 12, 0});
    LogCapture log;
    Click(kNext);
    h().Frames(10);
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), 15);
    EXPECT_TRUE(log.Contains("Level15"));
    EXPECT_EQ(ActiveScene(), "Game Over");
    EXPECT_TRUE(Shown(kLoading));
}

TEST_F(ResultsScreenTest, NextAtTheLastLevelOnlyRestartsTheClock) {
    OpenGameOver({"LevelComplete", 15, 15, 0, 150, 12, 0});
    ASSERT_FALSE(Shown(kNext));
    Time::SetTimeScale(0.0f);
    // The button is hidden at level 15, so the method is called directly. It must neither store 16
    // nor start a load.
    At("Results").GetComponent<ResultsScreen>()->Next();
    h().Frames(5);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), 15);
    EXPECT_FALSE(Shown(kLoading));
    EXPECT_EQ(ActiveScene(), "Game Over");
}

// Unlike Next and Main Menu, Restart leaves the time scale at 0, so the load may not depend on
// scaled time to advance.
TEST_F(ResultsScreenTest, RestartReloadsTheLevelWithTheClockAsItIs) {
    OpenGameOver({"Crash", 7, 9, 0, 0, 0, 0});
    Time::SetTimeScale(0.0f);
    LogCapture log;
    Click(kRestart);
    EXPECT_TRUE(log.Contains("7"));
    EXPECT_TRUE(Shown(kLoading));
    EXPECT_TRUE(ReachScene("Level7")) << "the progress load runs while the clock is stopped";
    EXPECT_EQ(Time::TimeScale(), 0.0f) << "the level sets its own clock";
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), 7);
}

TEST_F(ResultsScreenTest, MainMenuRestartsTheClockAndLeaves) {
    OpenGameOver({"TimeUp", 2, 2, 0, 0, 0, 0});
    Time::SetTimeScale(0.0f);
    Click(kMenu);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_TRUE(Shown(kLoading));
    EXPECT_TRUE(ReachScene("Main Menu"));
}

// "Career" (stored by the level managers) tells a career level's results from a free-mode level's: after a
// career level RESTART and NEXT go back to "Game Play" (which plays the stored "Level"); a free-mode level,
// or a store from before the career (no key), goes to the level's own scene.
TEST_F(ResultsScreenTest, RestartAndNextGoBackToTheCareerAfterACareerLevel) {
    // The rows all complete level 4, so Restart leaves Level at 4 and Next makes it 5. Career
    // decides only the scene that opens.
    struct Case {
        const char* button;
        int career;  // -1: never stored
        int levelAfter;
        const char* scene;
    };
    const Case cases[] = {{kRestart, 1, 4, "Game Play"},
                          {kNext, 1, 5, "Game Play"},
                          {kRestart, 0, 4, "Level4"},
                          {kNext, 0, 5, "Level5"},
                          {kNext, -1, 5, "Level5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " with Career " + std::to_string(c.career));
        Fresh();
        // Added per case, since Fresh has just replaced the runtime together with the scenes it
        // knew.
        h().AddScene(
            "Game Play", [](Runtime& rt, hh::Scene&) { rt.CreateObject("Terminal"); }, 4);
        h().AddScene(
            "Level5", [](Runtime& rt, hh::Scene&) { rt.CreateObject("Road"); }, 4);
        // A career of -1 leaves the key out, so the last row checks that a missing key leads to
        // the same place as a stored 0.
        if (c.career >= 0) PlayerPrefs::SetInt("Career", c.career);
        OpenGameOver({"LevelComplete", 4, 4, 0, 150, 20, 0});
        Click(c.button);
        EXPECT_TRUE(ReachScene(c.scene));
        EXPECT_EQ(PlayerPrefs::GetInt("Level"), c.levelAfter);
    }
}

// Levels run from 1 to 15, and the cases try 0 and 16 just outside both ends as well as a negative
// number.
TEST_F(ResultsScreenTest, AStoredLevelThatNamesNoLevelSendsRestartAndNextToTheMainMenu) {
    struct Case {
        const char* button;
        int level;
    };
    for (Case c : {Case{kRestart, 0}, Case{kRestart, 16}, Case{kRestart, -3}, Case{kNext, 0}, Case{kNext, 16},
                   Case{kNext, -3}}) {
        SCOPED_TRACE(std::string(c.button) + " at Level " + std::to_string(c.level));
        Fresh();
        OpenGameOver({"TimeUp", 0, 0, 0, 0, 0, 0});
        // Written after the screen's first frame and directly, as Store would skip the 0. The
        // buttons therefore have to read the stored level when they are clicked, not a copy taken
        // when the screen started.
        PlayerPrefs::SetInt("Level", c.level);
        LogCapture log;
        Click(c.button);
        EXPECT_EQ(log.Count("the stored Level " + std::to_string(c.level) +
                            " is not a level (1..15); going to Main Menu"),
                  1u);
        EXPECT_TRUE(ReachScene("Main Menu"));
        // Next must turn back before it stores anything: from 0 it would otherwise write 1, a
        // valid level that was never played.
        EXPECT_EQ(PlayerPrefs::GetInt("Level"), c.level) << "nothing is stored";
    }
}

TEST_F(ResultsScreenTest, ThePromptStaysOfferedUntilThePlayerRates) {
    OpenGameOver({"LevelComplete", 3, 3, 0, 150, 12, 0});
    ASSERT_TRUE(Shown(kPrompt));
    EXPECT_EQ(PlayerPrefs::GetInt("RateUs"), 0) << "showing the prompt does not count as rating";
    Click("Results/RateDialog/Box/Later");
    EXPECT_FALSE(Shown(kPrompt));
    EXPECT_EQ(PlayerPrefs::GetInt("RateUs"), 0);
    EXPECT_TRUE(opened.empty());

    // Three levels on, the prompt is back; this time the player rates.
    Fresh();
    // Fresh has emptied the store and the list of opened addresses, so the single address expected
    // below can come only from this click.
    OpenGameOver({"LevelComplete", 6, 6, 0, 150, 12, 0});
    ASSERT_TRUE(Shown(kPrompt));
    Click("Results/RateDialog/Box/RateNow");
    EXPECT_FALSE(Shown(kPrompt));
    EXPECT_EQ(PlayerPrefs::GetInt("RateUs"), 1);
    EXPECT_EQ(opened, std::vector<std::string>{MainMenuButtons::storePageAddress});
}

// The screen is placed inactive, so its start, and the banking with it, waits for SetActive.
// Whoever ends the level has to write the outcome keys before activating it.
TEST_F(ResultsScreenTest, InsideALevelTheScreenWaitsUntilTheLevelEndsAndShowsItsCrashPanel) {
    Store({"", 4, 4, 0, 0, 0, 500});
    ASSERT_TRUE(h().rt().LoadSceneNow("Level With Results"));
    h().Frames(5);
    EXPECT_EQ(ResultsScreen::instance.get(), nullptr);
    EXPECT_EQ(PlayerPrefs::GetInt("TotalEarning"), 500) << "nothing is banked before the screen is shown";

    // The route script's crash: keys, then the screen and its crash panel.
    PlayerPrefs::SetInt("Earning", 0);
    PlayerPrefs::SetInt("Time", 0);
    PlayerPrefs::SetString("GameOver", "Crash");
    // No frame runs between this and the next check: activating the object sets the instance at
    // once, so the caller can reach the crash panel straight away.
    At("FinalScript").SetActive(true);
    ASSERT_NE(ResultsScreen::instance.get(), nullptr);
    ResultsScreen::instance->crash->SetActive(true);
    h().Frame();
    EXPECT_TRUE(Shown("FinalScript/Card/Crash"));
    EXPECT_FALSE(Shown("FinalScript/Card/LevelComplete"));
    EXPECT_EQ(PlayerPrefs::GetInt("TotalEarning"), 500);
    EXPECT_EQ(TextAt("FinalScript/Card/Earning/Value"), " $ 0");
    EXPECT_FALSE(At("FinalScript").GetComponent<AudioSource>()->enabled());

    // And a completion in another run of the level: banked once, the next level unlocked.
    Fresh();
    Store({"", 4, 4, 0, 0, 0, 500});
    ASSERT_TRUE(h().rt().LoadSceneNow("Level With Results"));
    h().Frame();
    PlayerPrefs::SetInt("Earning", 150);
    PlayerPrefs::SetInt("Time", 33);
    PlayerPrefs::SetString("GameOver", "LevelComplete");
    At("FinalScript").SetActive(true);
    // Three frames rather than one show that the banking happens once: 500 + 150 stays 650, where
    // banking on each frame would reach 950.
    h().Frames(3);
    EXPECT_EQ(PlayerPrefs::GetInt("TotalEarning"), 650);
    EXPECT_EQ(PlayerPrefs::GetInt("UnlockedLevel"), 5);
    EXPECT_EQ(TextAt("FinalScript/Card/TimeLeft/Value"), " 33 Sec");
}

TEST_F(ResultsScreenTest, TheGameOverSceneLoadsWithoutAProblem) {
    LogCapture log;
    OpenGameOver({"LevelComplete", 1, 1, 0, 150, 12, 0});
    h().Seconds(3.0);
    // Without the boot scene there is no ads manager to ask for interstitials; nothing else may complain.
    for (const std::string& line : log.Lines()) {
        // rfind with position 0 tests whether the line starts with the prefix. Only warnings and
        // errors are held to the one permitted message; other lines pass.
        if (line.rfind("warning: ", 0) == 0 || line.rfind("error: ", 0) == 0) {
            EXPECT_NE(line.find("Cannot Find Gameobject with script Attached"), std::string::npos) << line;
        }
    }
}

// ---- pictures of the screen (need a display): the card's colours where the screen puts them, written to
// <build>/results-screens/*.png for a look

class ResultsPictures : public ResultsScreenTest {
  protected:
    // The display is checked before the base setup builds anything. TearDown still runs after a
    // skip, and resetting the empty runtime pointer then does nothing.
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: pictures need a display (Xvfb)";
        ASSERT_NE(test::PictureWindow(), nullptr) << "a display is set but no GL 3.3 window opens";
        ResultsScreenTest::SetUp();
        // The renderer is added to the runtime the base setup has just made. A picture test must
        // not call Fresh afterwards, as that would destroy it and leave this pointer dangling.
        renderer = test::AddPictureRenderer(h().rt());
        ASSERT_TRUE(renderer->ready());
        std::filesystem::create_directories(std::string(HH_BINARY_DIR) + "/results-screens");
    }
    // The last frame, written for a look; every one must show something.
    Image Shot(const std::string& name) {
        EXPECT_TRUE(renderer->Screenshot(std::string(HH_BINARY_DIR) + "/results-screens/" + name + ".png"));
        Image frame = renderer->LastFrame();
        EXPECT_TRUE(test::IsAPicture(frame, 1280, 720)) << name;
        return frame;
    }
    Renderer* renderer = nullptr;
};

TEST_F(ResultsPictures, CompletedLevelWithThePrompt) {
    OpenGameOver({"LevelComplete", 3, 3, 0, 150, 42, 300});
    h().Frames(30, 0.1f);
    const Image prompt = Shot("complete-prompt");
    // The four numbers bound a rectangle as fractions of the picture, left, top, right and bottom,
    // and the result is the part of it in that colour. Here that is about x 474 to 806 and y 223
    // to 281 of 1280 x 720.
    EXPECT_GT(test::Share(prompt, 0.37f, 0.31f, 0.63f, 0.39f, test::Yellow), 0.2f) << "the prompt's stars";
    EXPECT_GT(test::Share(prompt, 0.32f, 0.6f, 0.48f, 0.68f, test::Green), 0.7f) << "its Rate Now button";
    // The header is still there behind the prompt but darkened, so little of it passes as green.
    // Once the prompt is closed, more than half of the header area must.
    EXPECT_LT(test::Share(prompt, 0.2f, 0.17f, 0.8f, 0.25f, test::Green), 0.2f)
        << "the card dimmed behind it";
    Click("Results/RateDialog/Box/Later");
    h().Frames(30, 0.1f);
    const Image card = Shot("complete");
    EXPECT_GT(test::Share(card, 0.2f, 0.18f, 0.8f, 0.36f, test::Green), 0.5f) << "the completion header";
    EXPECT_GT(test::Share(card, 0.61f, 0.74f, 0.77f, 0.85f, test::Green), 0.5f) << "the Next button";
    // The same rectangle that held the stars above, now nearly free of yellow.
    EXPECT_LT(test::Share(card, 0.37f, 0.31f, 0.63f, 0.39f, test::Yellow), 0.05f) << "the prompt has gone";
}

TEST_F(ResultsPictures, TheHarbourBehindTheScreen) {
    OpenGameOver({"TimeUp", 5, 5, 0, 0, 0, 300});
    // Hiding the screen's root takes the card away and leaves the scene's backdrop to be drawn
    // alone.
    At("Results").SetActive(false);
    Image last;
    for (int shot = 0; shot < 3; ++shot) {
        h().Frames(60, 0.1f);
        const Image harbour = Shot("backdrop-" + std::to_string(shot));
        EXPECT_GT(test::Share(harbour, 0.0f, 0.36f, 0.15f, 0.45f, test::Sea), 0.6f) << "the sea on the left";
        EXPECT_GT(test::Share(harbour, 0.0f, 0.0f, 1.0f, 1.0f, test::Yellow), 0.004f) << "the crane";
        EXPECT_LT(test::Share(harbour, 0.2f, 0.18f, 0.8f, 0.36f, test::Red), 0.01f) << "no card in front";
        // The first pass has no earlier picture to compare with, as `last` is still empty.
        if (shot > 0) {
            EXPECT_GT(test::Difference(harbour, last), 0.0005f) << "the crane works between shots";
        }
        last = harbour;
    }
}

TEST_F(ResultsPictures, CrashAndTheLoadingBar) {
    OpenGameOver({"Crash", 5, 5, 0, 0, 0, 300});
    h().Frames(60, 0.1f);
    const Image crash = Shot("crash");
    EXPECT_GT(test::Share(crash, 0.2f, 0.18f, 0.8f, 0.36f, test::Red), 0.6f) << "the crash header";
    EXPECT_LT(test::Share(crash, 0.2f, 0.18f, 0.8f, 0.36f, test::Green), 0.01f);
    Click(kRestart);  // Level5 builds over four frames: catch the bar on the way
    // The click has already run one frame, so this is the second and the level is not built yet:
    // the loading bar is up and partly filled when the picture is taken.
    h().Frame();
    const Image loading = Shot("loading");
    // A narrow strip, about x 282 to 307, where the filled part of the bar begins. The next check
    // keeps the right-hand tenth of the picture free of yellow.
    EXPECT_GT(test::Share(loading, 0.22f, 0.495f, 0.24f, 0.53f, test::Yellow), 0.6f) << "the bar has begun";
    EXPECT_LT(test::Share(loading, 0.9f, 0.0f, 1.0f, 1.0f, test::Yellow), 0.01f);
    EXPECT_LT(test::Share(loading, 0.2f, 0.18f, 0.8f, 0.36f, test::Red), 0.01f) << "the card has gone";
}

}  // namespace
}  // namespace hh
