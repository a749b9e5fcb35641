// The three loading screens every menu uses: the progress load and the two pretend loadings between panels.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TweenService.h"
#include "game/flow/LoadingPatterns.h"
#include "tests/support/HeadlessRuntime.h"

namespace hh::test {
namespace {

// A menu screen as the patterns see it: its own object, a loading panel with a bar, and a target panel.
class Screenish : public Component {
    HH_COMPONENT(Screenish)
  public:
    // Handed to the frame-stepped switch, which sets it at the start and clears it at the swap.
    bool check = false;
    // Counts the calls of the swap callback, so a second swap would show.
    int swaps = 0;
};

// Holds a menu scene for the patterns to work on and plain pointers into it. The scene owns the
// objects, so the pointers are good only until the next scene replaces it.
class LoadingPatternsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Runs on every load of "Menu", which points the members at the new scene's objects.
        h.AddScene("Menu", [this](Runtime& rt, Scene&) {
            screen = rt.CreateObject("MenuPanel")->AddComponent<Screenish>();
            panel = rt.CreateObject("Loading");
            panel->SetActive(false);
            bar = rt.CreateObject("Bar", panel)->AddComponent<Slider>();
            // Matches the percent scale, and is the value a tweened switch must end on.
            bar->maxValue = 100.0f;
            target = rt.CreateObject("ModePanel");
            target->SetActive(false);
        });
        h.AddScene(
            "Next", [](Runtime& rt, Scene&) { rt.CreateObject("Arrived"); }, /*slices=*/4);
        h.Load("Menu");
        // The bar exists only once the scene has been built, so the listener has to come after the
        // load.
        bar->valueChanged.AddListener([this](float v) { barValues.push_back(v); });
    }

    HeadlessRuntime h;
    Screenish* screen = nullptr;
    GameObject* panel = nullptr;
    Slider* bar = nullptr;
    GameObject* target = nullptr;
    std::vector<float> barValues;
};

TEST_F(LoadingPatternsTest, AProgressLoadFillsItsBarFromTheLoadEveryFrameAlsoAtTimeScaleZero) {
    struct Case {
        const char* name;
        LoadingPatterns::ProgressBar scale;
        std::vector<float> values;
    };
    // The scene builds in 4 slices: progress 0.225, 0.45, 0.675, then it replaces the menu.
    const Case cases[] = {
        {"percent", LoadingPatterns::kPercentBar, {22.5f, 45.0f, 67.5f}},
        {"level selection", LoadingPatterns::kLevelSelectionBar, {25.0f, 50.0f, 75.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.Load("Menu");
        barValues.clear();
        // The reload made a new bar, so the listener SetUp added to the old one no longer serves.
        bar->valueChanged.AddListener([this](float v) { barValues.push_back(v); });
        // Game time stands still from here, so the bar can move only if it follows the load frame
        // by frame.
        h.rt().SetTimeScale(0.0f);
        LoadingPatterns::StartProgressLoad(*screen, panel, bar, "Next", c.scale);
        EXPECT_TRUE(panel->activeSelf());
        h.Frames(3);
        EXPECT_EQ(h.rt().activeScene().name(), "Menu");
        h.Frames(1);  // the bar shows the last slice's progress, then the new scene replaces the menu
        // Has to stop the test on a mismatch, since the loop indexes barValues by the expected
        // count.
        ASSERT_EQ(barValues.size(), c.values.size());
        for (size_t i = 0; i < c.values.size(); ++i) EXPECT_NEAR(barValues[i], c.values[i], 1e-3f) << i;
        EXPECT_EQ(h.rt().activeScene().name(), "Next");
        h.rt().SetTimeScale(1.0f);
    }
}

TEST_F(LoadingPatternsTest, AProgressLoadWithoutPanelOrBarSaysSoAndStillChangesScene) {
    LogCapture log;
    // The null panel and the null bar cost one warning each. The load doesn't depend on either, so
    // four frames for the four slices still bring the scene in.
    LoadingPatterns::StartProgressLoad(*screen, nullptr, nullptr, "Next");
    EXPECT_EQ(log.Warnings(), 2u);
    EXPECT_TRUE(log.Contains("Screenish on 'MenuPanel': no loading panel"));
    h.Frames(4);
    EXPECT_EQ(h.rt().activeScene().name(), "Next");
}

TEST_F(LoadingPatternsTest, ATweenedSwitchRaisesTheBarOverTimeToLoadThenSwapsThePanels) {
    LoadingPatterns::StartTweenedSwitch(*screen, panel, bar, target, 2.0f);
    EXPECT_TRUE(panel->activeSelf());
    h.Seconds(1.0);
    // One of two seconds is half of 100; the tolerance allows for rounding to whole values.
    EXPECT_NEAR(bar->value(), 50.0f, 1.0f);
    EXPECT_EQ(bar->value(), std::round(bar->value()));  // whole values only
    EXPECT_FALSE(target->activeSelf());

    h.rt().SetTimeScale(0.0f);  // the bar and the wait stand still
    const float held = bar->value();
    // Longer than the second still to go, so a wait on unscaled time would have swapped the panels
    // by now.
    h.Seconds(3.0);
    EXPECT_EQ(bar->value(), held);
    EXPECT_FALSE(target->activeSelf());

    h.rt().SetTimeScale(1.0f);
    // This makes 1.9 s of game time, just short of the two seconds; the next 0.15 s carries it to
    // 2.05 s.
    h.Seconds(0.9);
    EXPECT_FALSE(target->activeSelf());
    h.Seconds(0.15);
    EXPECT_TRUE(target->activeSelf());
    EXPECT_FALSE(screen->gameObject().activeSelf());
    EXPECT_FALSE(panel->activeSelf());
    h.Frames(2);
    EXPECT_EQ(bar->value(), 100.0f);
}

TEST_F(LoadingPatternsTest, TheCarSelectionFormDropsTheBarToZeroInsteadOfTweeningIt) {
    // Any value but zero will do: it shows that the start of the switch resets the bar.
    bar->SetValue(37.0f);
    LoadingPatterns::StartTweenedSwitch(*screen, panel, bar, target, 1.0f,
                                        LoadingPatterns::BarMotion::ResetToZero);
    EXPECT_EQ(bar->value(), 0.0f);
    h.Seconds(1.05);
    EXPECT_EQ(bar->value(), 0.0f);
    EXPECT_TRUE(target->activeSelf());
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(LoadingPatternsTest, AFrameSteppedSwitchAddsOneEachFrameWhileCheckedAndSwapsAfterItsWait) {
    // Far above the number of frames run here, so the count never meets the bar's end.
    bar->maxValue = 1000.0f;
    LoadingPatterns::StartFrameSteppedSwitch(*screen, screen->check, panel, bar, 1.0f, [this] {
        ++screen->swaps;
        target->SetActive(true);
    });
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_TRUE(screen->check);
    h.Frames(30);
    EXPECT_EQ(bar->value(), 31.0f);  // the starting frame and thirty more

    h.rt().SetTimeScale(0.0f);  // the wait stands still, the bar does not
    h.Frames(20);
    EXPECT_EQ(bar->value(), 51.0f);
    EXPECT_EQ(screen->swaps, 0);

    h.rt().SetTimeScale(1.0f);
    // With the 30 frames before the pause this makes 59, or 59/60 s of a one-second wait; the next
    // two frames take it past the end.
    h.Frames(29);
    EXPECT_EQ(screen->swaps, 0);
    h.Frames(2);
    EXPECT_EQ(screen->swaps, 1);
    EXPECT_TRUE(target->activeSelf());
    EXPECT_EQ(bar->value(), 0.0f);
    EXPECT_FALSE(screen->check);
    EXPECT_FALSE(panel->activeSelf());
    // More frames after the swap show that clearing check stopped the counting and that the
    // callback does not run twice.
    h.Frames(10);
    EXPECT_EQ(bar->value(), 0.0f);
    EXPECT_EQ(screen->swaps, 1);
}

TEST_F(LoadingPatternsTest, AFrameSteppedSwitchWhoseScreenIsHiddenEndsWithIt) {
    LoadingPatterns::StartFrameSteppedSwitch(*screen, screen->check, panel, bar, 0.5f,
                                             [this] { ++screen->swaps; });
    h.Frames(5);
    // Five frames are far less than the 0.5 s wait, and the two seconds below cover it four times
    // over, so no swap means the switch was dropped and not merely late.
    screen->gameObject().SetActive(false);
    const float held = bar->value();
    h.Seconds(2.0);
    EXPECT_EQ(screen->swaps, 0);
    EXPECT_EQ(bar->value(), held);
}

}  // namespace
}  // namespace hh::test
