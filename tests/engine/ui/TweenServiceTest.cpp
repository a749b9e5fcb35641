// Tweens on game time: the loading-bar tween, pausing, and tweens whose target goes away.
#include "tests/engine/ui/UiTestSupport.h"

namespace hh::test {
namespace {

class TweenServiceTest : public UiTest {
  protected:
    TweenServiceTest() {
        GameObject* canvas = MakeCanvas();
        barObject = MakeRect(canvas, "LoadingBar", {0, 0}, {600, 30});
        bar = barObject->AddComponent<Slider>();
        bar->maxValue = 100;
        bar->valueChanged.AddListener([this](float v) { values.push_back(v); });
    }
    GameObject* barObject;
    Slider* bar;
    std::vector<float> values;
};

TEST_F(TweenServiceTest, ASnappedSliderTweenClimbsInWholeStepsAndEndsExactlyOnTheMaximum) {
    bar->SetValue(7);
    values.clear();
    TweenSliderValue(*bar, bar->maxValue, 1.5f, true);
    Frames(45);  // half way
    EXPECT_NEAR(bar->value(), 7 + 93 * 0.5f, 1.0f);
    Frames(44);
    EXPECT_LT(bar->value(), 100);  // not there one frame early
    Frame();
    EXPECT_EQ(bar->value(), 100.0f);
    ASSERT_FALSE(values.empty());
    for (size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(values[i], std::round(values[i])) << "value " << i;
        if (i > 0) {
            EXPECT_GT(values[i], values[i - 1]) << "value " << i;
        }
    }
    EXPECT_EQ(tweens->ActiveCount(), 0u);
}

TEST_F(TweenServiceTest, TweensStandStillWhileTheTimeScaleIsZero) {
    TweenSliderValue(*bar, 100, 1.0f, true);
    Frames(30);
    const float halfWay = bar->value();
    runtime.SetTimeScale(0);
    Frames(120);
    EXPECT_EQ(bar->value(), halfWay);
    runtime.SetTimeScale(1);
    Frames(30);
    EXPECT_EQ(bar->value(), 100.0f);
}

TEST_F(TweenServiceTest, ATweenOnARemovedSliderEndsQuietly) {
    LogCapture log;
    TweenSliderValue(*bar, 100, 1.0f, true);
    Frames(10);
    runtime.Destroy(barObject);
    Frames(70);
    EXPECT_EQ(tweens->ActiveCount(), 0u);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(TweenServiceTest, ANewTweenOnTheSameSliderReplacesTheOld) {
    TweenSliderValue(*bar, 100, 1.0f, false);
    Frames(30);
    TweenSliderValue(*bar, 0, 0.5f, false);
    EXPECT_EQ(tweens->ActiveCount(), 1u);
    Frames(60);
    EXPECT_EQ(bar->value(), 0.0f);
}

TEST_F(TweenServiceTest, AFloatTweenEasesToItsEndThenCompletesOnce) {
    std::vector<float> seen;
    int completed = 0;
    tweens->Float(
        2.0f, 0.1f, 0.25f, [&](float v) { seen.push_back(v); }, [&] { ++completed; }, TweenEase::OutQuad);
    Frames(30);
    ASSERT_GE(seen.size(), 10u);
    EXPECT_EQ(seen.back(), 0.1f);  // exactly, not the float sum of the steps
    EXPECT_EQ(completed, 1);
    // Eased out: most of the way is covered in the first half.
    EXPECT_LT(seen[seen.size() / 2 - 1], 2.0f - 0.6f * 1.9f);

    // An owner's removal ends its tween without completing it; a kill with completion jumps to the end.
    GameObject* owner = runtime.CreateObject("Owner");
    completed = 0;
    tweens->Float(
        0, 1, 1.0f, [](float) {}, [&] { ++completed; }, TweenEase::Linear, owner->AddComponent<Recorder>());
    Frames(5);
    runtime.Destroy(owner);
    Frames(90);
    EXPECT_EQ(completed, 0);
    float last = -1;
    TweenId id = tweens->Float(
        0, 1, 1.0f, [&](float v) { last = v; }, [&] { ++completed; });
    Frames(3);
    tweens->Kill(id, true);
    EXPECT_EQ(last, 1.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(tweens->IsActive(id));
}

}  // namespace
}  // namespace hh::test
