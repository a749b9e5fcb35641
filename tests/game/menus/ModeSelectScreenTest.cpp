// The mode selection: what each button stores, the 1.5-second pause with its bar, and two presses in one
// pause.
#include "tests/game/menus/MenuTestSupport.h"

#include <algorithm>
#include <functional>
#include <map>

#include "engine/core/Time.h"
#include "game/menus/ModeSelectScreen.h"

namespace hh::test {
namespace {

class ModeSelectScreenTest : public MenuTest {
  protected:
    ModeSelectScreenTest() {
        // All six screens start hidden, so whatever Shown returns later was opened by a press.
        for (const char* n : {"vsp", "vss", "lspt", "lsst", "lsps", "lsss"})
            screens[n] = Make(n, nullptr, false);
        loading = Make("Loading", nullptr, false);
        loader = MakeSlider("Loader", 1000.0f, loading);
        msp = Make("ModePanel");
        mss = Make("ModeScript");
        AddQuietSource(*mss);
        modes = mss->AddComponent<ModeSelectScreen>();
        modes->vsp = screens["vsp"];
        modes->vss = screens["vss"];
        modes->lspt = screens["lspt"];
        modes->lsst = screens["lsst"];
        modes->lsps = screens["lsps"];
        modes->lsss = screens["lsss"];
        modes->msp = msp;
        modes->mss = mss;
        modes->loading = loading;
        modes->loader = loader;
        modes->click = AudioClips::Get("click");
        // This frame lets the components start before a test makes its first press.
        h.Frame();
    }
    std::vector<std::string> Shown() const {
        std::vector<std::string> out;
        // The map walks its keys in alphabetical order, so the result is sorted whatever order the
        // screens were opened in.
        for (const auto& [name, o] : screens)
            if (o->activeSelf()) out.push_back(name);
        return out;
    }

    std::map<std::string, GameObject*> screens;
    GameObject *loading, *msp, *mss;
    Slider* loader;
    ModeSelectScreen* modes;
};

TEST_F(ModeSelectScreenTest, EachButtonStoresItsModeAndOpensItsScreenAfterThePause) {
    struct Case {
        // The press is called directly on the component, without going through a Button.
        std::function<void(ModeSelectScreen&)> press;
        int mode;  // 0: left as it was
        std::vector<std::string> shown;
    };
    const Case cases[] = {{[](ModeSelectScreen& m) { m.modetime(); }, 1, {"lspt", "lsst"}},
                          {[](ModeSelectScreen& m) { m.modeScore(); }, 2, {"lsps", "lsss"}},
                          {[](ModeSelectScreen& m) { m.Back(); }, 0, {"vss", "vsp"}}};
    for (const Case& c : cases) {
        // The previous case left its screens open and hid both panels, so the starting state is
        // rebuilt. The object mss carries the component and must be active for its pause to run.
        for (auto& [name, o] : screens) o->SetActive(false);
        msp->SetActive(true);
        mss->SetActive(true);
        // The 7 is a value no button stores, so finding it unchanged after Back proves that
        // nothing was written.
        store.SetInt("Mode", 7);
        c.press(*modes);
        // No frame has run since the press, so the mode is stored at once and not at the end of
        // the pause.
        EXPECT_EQ(store.GetInt("Mode"), c.mode ? c.mode : 7);
        EXPECT_TRUE(loading->activeSelf());
        EXPECT_TRUE(modes->check);
        // The two waits bracket the 1.5 seconds: nothing may be open at 1.4, and the switch must
        // be done by 1.55.
        h.Seconds(1.4);
        EXPECT_TRUE(Shown().empty());
        // At 60 frames a second, 1.4 seconds are about 84 frames, and the limit of 80 leaves a
        // little room.
        EXPECT_GT(loader->value(), 80.0f);  // one a frame
        h.Seconds(0.15);
        std::vector<std::string> expected = c.shown;
        // Shown returns sorted names, while the row for Back lists vss before vsp.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Shown(), expected);
        EXPECT_FALSE(msp->activeSelf());
        EXPECT_FALSE(mss->activeSelf());
        EXPECT_FALSE(loading->activeSelf());
        EXPECT_FALSE(modes->check);
        // The bar is back at 0, so the next case's count starts afresh.
        EXPECT_FLOAT_EQ(loader->value(), 0.0f);
    }
    EXPECT_EQ(Clicks("click"), 3u);
}

TEST_F(ModeSelectScreenTest, TwoPressesInOnePauseOpenOnlyTheFirstPressesScreen) {
    modes->modetime();
    h.Seconds(0.5);
    modes->modeScore();
    EXPECT_EQ(store.GetInt("Mode"), 2);
    // The first pause is due 1.5 seconds after the first press and the second would be due at 2.0,
    // so this wait runs well past both.
    h.Seconds(3.0);
    // The first switch hid the object carrying the screen, which ended the second press's pause.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"lspt", "lsst"}));
    EXPECT_TRUE(screens["lspt"]->activeSelf());
    EXPECT_FALSE(screens["lsps"]->activeSelf());
    EXPECT_EQ(store.GetInt("Mode"), 2);
}

TEST_F(ModeSelectScreenTest, ThePauseHoldsWhileTheGameIsPaused) {
    Time::SetTimeScale(0.0f);
    modes->modetime();
    // Five seconds of frames are more than three times the pause, but at time scale 0 none of that
    // time counts toward it.
    h.Seconds(5.0);
    EXPECT_FALSE(screens["lspt"]->activeSelf());
    EXPECT_TRUE(loading->activeSelf());
    Time::SetTimeScale(1.0f);
    // The full pause still has to pass after the game resumes, so the wait is a little over 1.5
    // seconds.
    h.Seconds(1.6);
    EXPECT_TRUE(screens["lspt"]->activeSelf());
}

}  // namespace
}  // namespace hh::test
