// Both level selection screens: the first display, locked and unlocked levels, the unlock button, the bar
// during the level's load, the Back pauses, and level numbers that name no level.
#include <limits>

#include "tests/game/menus/MenuTestSupport.h"

#include "engine/core/Scene.h"
#include "game/menus/LevelSelectScreen.h"
#include "game/menus/ScoreLevelSelectScreen.h"

namespace hh::test {
namespace {

// Whichever variant is under test, driven through one interface.
struct Variant {
    const char* name;
    bool score;
};
const Variant kVariants[] = {{"Levelselection", false}, {"LevelselectionScore", true}};

class LevelSelectScreenTest : public MenuTest, public ::testing::WithParamInterface<Variant> {
  protected:
    LevelSelectScreenTest() {
        MakeSoundPlayer();
        for (int n = 1; n <= 15; ++n)
            h.AddScene("Level" + std::to_string(n),
                       [n](Runtime& rt, Scene&) { rt.CreateObject("Level" + std::to_string(n) + "Root"); });
        loading = Make("Loading", nullptr, false);
        bar = MakeSlider("Bar", 100.0f, loading);
        lockWindow = Make("LockWindow", nullptr, false);
        modes = Make("ModeSelection", nullptr, false);
        screen = Make("LevelScreen", nullptr, false);
        for (int n = 1; n <= 15; ++n) {
            GameObject* b = Make("Level" + std::to_string(n), screen);
            buttons.push_back(b->AddComponent<Button>());
            Make("Lock", b);  // the first child is the lock icon
            Make("Number", b);
        }
        if (GetParam().score) {
            AddQuietSource(*screen);
            auto* s = screen->AddComponent<ScoreLevelSelectScreen>();
            s->levelButton = buttons;
            s->loadingbar = bar;
            s->loading = loading;
            s->click = AudioClips::Get("click");
            s->lockDialog = lockWindow;
            s->levelSelectionPanel = screen;
            s->levelSelectionScript = screen;
            s->MSPanel = modes;
            s->MSScript = modes;
            scoreScreen = s;
        } else {
            auto* s = screen->AddComponent<LevelSelectScreen>();
            s->levelButton = buttons;
            s->loadingbar = bar;
            s->loading = loading;
            s->lockLevelPanel = lockWindow;
            s->previousPanel = modes;
            s->timeToLoad = 1.0f;
            timeScreen = s;
        }
    }

    void Choose(const std::string& level) {
        if (scoreScreen)
            scoreScreen->LoadLevel(level);
        else
            timeScreen->LoadLevel(level);
    }
    void Unlock() {
        if (scoreScreen)
            scoreScreen->unlocklevelbutton();
        else
            timeScreen->Unlocklevelbutton();
    }
    void Back() {
        if (scoreScreen)
            scoreScreen->BackButton();
        else
            timeScreen->BackButton();
    }
    int Unlocked() const { return scoreScreen ? scoreScreen->unlockedLevel() : timeScreen->unlockedLevel(); }
    std::vector<int> LockedLevels() const {
        std::vector<int> out;
        for (size_t i = 0; i < buttons.size(); ++i)
            if (buttons[i]->transform().GetChild(0)->gameObject().activeSelf())
                out.push_back(static_cast<int>(i) + 1);
        return out;
    }
    static std::vector<int> From(int first) {
        std::vector<int> out;
        for (int n = first; n <= 15; ++n) out.push_back(n);
        return out;
    }
    std::string ActiveScene() { return rt().activeScene().name(); }
    const std::string menuScene = rt().activeScene().name();  // the scene the screen stands in

    GameObject *loading, *lockWindow, *modes, *screen;
    Slider* bar;
    std::vector<Ref<Button>> buttons;
    LevelSelectScreen* timeScreen = nullptr;
    ScoreLevelSelectScreen* scoreScreen = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Variants, LevelSelectScreenTest, ::testing::ValuesIn(kVariants),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_P(LevelSelectScreenTest, FirstDisplayUnlocksLevelOneOnly) {
    screen->SetActive(true);
    EXPECT_EQ(store.GetInt("UnlockedLevel"), 1);
    EXPECT_EQ(store.GetString("1"), "1 0");
    EXPECT_EQ(LockedLevels(), From(2));
    // Later displays leave both keys alone.
    store.SetString("1", "changed");
    store.SetInt("UnlockedLevel", 4);
    screen->SetActive(false);
    screen->SetActive(true);
    EXPECT_EQ(store.GetString("1"), "changed");
    EXPECT_EQ(LockedLevels(), From(5));
}

// A stored number below 1 (an outside edit, an old bug) would lock level 1 for good: it is repaired like the
// never-set 0, with one line saying so.
TEST_P(LevelSelectScreenTest, AnUnlockedLevelBelowOneIsRepairedLikeZero) {
    for (int stored : {-1, -15, std::numeric_limits<int>::min()}) {
        SCOPED_TRACE(stored);
        store.SetInt("UnlockedLevel", stored);
        LogCapture log;
        screen->SetActive(false);
        screen->SetActive(true);
        EXPECT_EQ(store.GetInt("UnlockedLevel"), 1);
        EXPECT_EQ(store.GetString("1"), "1 0");
        EXPECT_EQ(LockedLevels(), From(2));
        EXPECT_EQ(log.Warnings(), 1u);
        EXPECT_TRUE(log.Contains("\"UnlockedLevel\" " + std::to_string(stored)));
    }
}

TEST_P(LevelSelectScreenTest, ALockedLevelIsStoredShowsTheLockWindowAndLoadsNothing) {
    store.SetInt("UnlockedLevel", 5);
    screen->SetActive(true);
    Choose("6");
    EXPECT_EQ(store.GetInt("Level"), 6);
    EXPECT_TRUE(lockWindow->activeSelf());
    EXPECT_FALSE(loading->activeSelf());
    h.Seconds(1.0);
    EXPECT_EQ(ActiveScene(), menuScene);
    // OK closes it (the score variant clicks twice on a level button, once on OK).
    if (scoreScreen)
        scoreScreen->OkButtonClick();
    else
        timeScreen->OkButtonClick();
    EXPECT_FALSE(lockWindow->activeSelf());
    EXPECT_EQ(Clicks("click"), scoreScreen ? 3u : 2u);

    Choose("5");
    EXPECT_EQ(store.GetInt("Level"), 5);
    EXPECT_FALSE(lockWindow->activeSelf());
    EXPECT_TRUE(loading->activeSelf());
    h.Frames(3);
    EXPECT_EQ(ActiveScene(), "Level5");
}

TEST_P(LevelSelectScreenTest, UnlockButtonMakesTheNextLevelPlayableAtOnce) {
    store.SetInt("UnlockedLevel", 5);
    screen->SetActive(true);
    Unlock();
    EXPECT_EQ(store.GetInt("UnlockedLevel"), 6);
    EXPECT_EQ(store.GetInt("unlockleveladd"), 1);
    EXPECT_EQ(Unlocked(), 6);
    // Only the score variant refreshes the icons at once; the other catches up when shown again.
    EXPECT_EQ(LockedLevels(), scoreScreen ? From(7) : From(6));
    Choose("6");
    EXPECT_FALSE(lockWindow->activeSelf());
    h.Frames(3);
    EXPECT_EQ(ActiveScene(), "Level6");
}

TEST_P(LevelSelectScreenTest, NotANumberChangesNothing) {
    screen->SetActive(true);
    store.SetInt("Level", 3);
    for (const char* bad : {"abc", "", "4x", "1.5", "99999999999"}) Choose(bad);
    EXPECT_EQ(store.GetInt("Level"), 3);
    EXPECT_FALSE(lockWindow->activeSelf());
    EXPECT_EQ(Clicks("click"), scoreScreen ? 5u : 0u);  // the score variant clicks before it reads the number
    EXPECT_EQ(LevelSelectScreen::ParseLevelNumber(" 12 "), 12);
    EXPECT_EQ(LevelSelectScreen::ParseLevelNumber("+3"), 3);
}

TEST_P(LevelSelectScreenTest, ALevelNumberWithoutAScenePastTheLastLevelLoadsNothing) {
    LogCapture log;
    store.SetInt("UnlockedLevel", 40);  // raised past the last level by the unlock button
    screen->SetActive(true);
    EXPECT_TRUE(LockedLevels().empty());  // the extra count is ignored
    Choose("16");
    EXPECT_EQ(store.GetInt("Level"), 16);
    EXPECT_FALSE(loading->activeSelf());
    h.Frames(3);
    EXPECT_EQ(ActiveScene(), menuScene);
    EXPECT_EQ(log.Count("level 16 has no scene (levels are 1 to 15)"), 1u);
}

TEST_P(LevelSelectScreenTest, BackReturnsToTheModeSelection) {
    screen->SetActive(true);
    h.Frame();
    Back();
    EXPECT_TRUE(loading->activeSelf());
    h.Seconds(0.9);
    EXPECT_FALSE(modes->activeSelf());
    EXPECT_GT(bar->value(), 40.0f);
    h.Seconds(0.15);
    EXPECT_TRUE(modes->activeSelf());
    EXPECT_FALSE(screen->activeSelf());
    EXPECT_FALSE(loading->activeSelf());
    // The tweened bar ends full; the frame-stepped one is set back to 0.
    EXPECT_FLOAT_EQ(bar->value(), scoreScreen ? 0.0f : 100.0f);
}

// A background load that stays at a chosen progress.
class StuckSource : public SceneSource {
  public:
    explicit StuckSource(float builderProgress) : p_(builderProgress) {}
    bool Has(const std::string&) const override { return true; }
    std::unique_ptr<SceneBuilder> Open(const std::string&, Scene&) override {
        struct Builder : SceneBuilder {
            float p;
            float Step() override { return p; }
        };
        auto b = std::make_unique<Builder>();
        b->p = p_;
        return b;
    }

  private:
    float p_;
};

TEST_P(LevelSelectScreenTest, BarAtHalfTheLoad) {
    // The runtime reports 0.9 of a builder's progress while it builds; this builder makes that exactly 0.5.
    float builder = 0.5f / 0.9f;
    while (builder * 0.9f < 0.5f) builder = std::nextafter(builder, 1.0f);
    ASSERT_FLOAT_EQ(builder * 0.9f, 0.5f);
    StuckSource stuck(builder);
    screen->SetActive(true);
    rt().SetSceneSource(&stuck);
    Choose("1");
    h.Frames(3);
    EXPECT_FLOAT_EQ(bar->value(), scoreScreen ? 50.0f : 56.0f);
    rt().SetSceneSource(&h.scenes);
}

}  // namespace
}  // namespace hh::test
