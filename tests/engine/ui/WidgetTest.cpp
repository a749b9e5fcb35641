// The widgets' own rules: queued clicks, interactable and active checks, clamped fills and values, toggles,
// and the scenario runner's helpers.
#include <nlohmann/json.hpp>

#include "engine/ui/UiAutomation.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace hh::test {
namespace {

// Every test starts with an active, interactable Play button bound to the recorder's Hit
// operation. A click is only queued, so a test has to run Frame() before it looks for that
// operation in recorder->events.
class WidgetTest : public UiTest {
  protected:
    WidgetTest() {
        canvas = MakeCanvas();
        buttonObject = MakeButton(canvas, "Play", {0, 0}, {200, 80});
        button = buttonObject->GetComponent<Button>();
        button->onClick = {Bind("Hit")};
    }
    GameObject* canvas;
    GameObject* buttonObject;
    Button* button;
};

// The number after @ is the frame. The first frame leaves update@1, the click then waits in the
// queue, and the second frame runs hit@2 ahead of its own update@2. Listeners added from code wait
// for the same step as the bound operations.
TEST_F(WidgetTest, AClickRunsItsOperationsAtTheNextFramesUpdateStepBeforeUpdate) {
    recorder->recordUpdates = true;
    int codeCalls = 0;
    button->clicked.AddListener([&] { ++codeCalls; });
    Frame();  // frame 1
    ASSERT_TRUE(button->Click());
    EXPECT_EQ(codeCalls, 0);  // queued, not run inside the click
    Frame();                  // frame 2
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"update@1", "hit@2", "update@2"}));
    EXPECT_EQ(codeCalls, 1);
}

TEST_F(WidgetTest, BindingsRunInOrderAndAFailingOneDoesNotStopTheRest) {
    LogCapture log;
    // The broken binding sits between two good ones, so say:last can only appear if the run
    // carries on past the failure.
    OperationBinding broken = Bind("NoSuchOperation");
    button->onClick = {Bind("Say", std::string("first")), broken, Bind("Say", std::string("last"))};
    button->Click();
    Frame();
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"say:first", "say:last"}));
    EXPECT_TRUE(log.Contains("has no operation \"NoSuchOperation\""));
}

// Each case sets up one obstacle, tries the click both directly and through ClickObject, then
// removes the obstacle.
TEST_F(WidgetTest, AButtonThatCannotBePressedIgnoresClicksAndSaysWhy) {
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* reason;
    };
    const Case cases[] = {
        {"not interactable", [&] { button->interactable = false; },
         "'Canvas/Play': its Button is not interactable"},
        {"disabled button", [&] { button->SetEnabled(false); }, "'Canvas/Play': its Button is disabled"},
        {"inactive object", [&] { buttonObject->SetActive(false); }, "'Canvas/Play' is inactive"},
        {"inactive parent", [&] { canvas->SetActive(false); }, "'Canvas/Play' is inactive"},
    };
    for (const Case& c : cases) {
        c.make();
        EXPECT_FALSE(button->Click()) << c.what;
        std::string reason;
        EXPECT_FALSE(ClickObject(*buttonObject, &reason)) << c.what;
        EXPECT_EQ(reason, c.reason) << c.what;
        // A click wrongly accepted would show up only at the next update step, so the frame has to
        // run before the empty list proves anything.
        Frame();
        EXPECT_TRUE(recorder->events.empty()) << c.what;
        // All four settings are restored whichever case ran. Otherwise an earlier obstacle would
        // still block the next case and could change its reason.
        button->interactable = true;
        button->SetEnabled(true);
        buttonObject->SetActive(true);
        canvas->SetActive(true);
    }
    std::string reason;
    EXPECT_FALSE(ClickObject(*recorderObject, &reason));
    EXPECT_EQ(reason, "'Recorder' has no Button");
    EXPECT_TRUE(ClickObject(*buttonObject, &reason));
    Frame();
    // Exactly one event also shows that none of the refused clicks was kept and run later.
    EXPECT_EQ(recorder->events.size(), 1u);
}

TEST_F(WidgetTest, ImageFillStaysWithinZeroAndOne) {
    UiImage* gauge = MakeRect(canvas, "Gauge", {0, 0}, {100, 20})->AddComponent<UiImage>();
    const std::pair<float, float> cases[] = {
        {0.3f, 0.3f}, {-0.5f, 0.0f}, {1.7f, 1.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}};
    for (auto [given, kept] : cases) {
        gauge->SetFillAmount(given);
        EXPECT_FLOAT_EQ(gauge->fillAmount(), kept) << given;
    }
    LogCapture log;
    // A value strictly inside the range goes in first, so a NaN that was clamped to 0 or 1 instead
    // of being refused would be noticed.
    gauge->SetFillAmount(0.4f);
    gauge->SetFillAmount(std::nanf(""));
    EXPECT_FLOAT_EQ(gauge->fillAmount(), 0.4f);
    EXPECT_TRUE(log.Contains("fill amount is not a number"));
    // A value written by a scene file outside the range reads as its nearest bound.
    ASSERT_TRUE(registry.SetFieldValue(*gauge, "fillAmount", 5));
    EXPECT_FLOAT_EQ(gauge->fillAmount(), 1.0f);
}

TEST_F(WidgetTest, SliderKeepsItsValueInRangeAndReportsRealChanges) {
    Slider* bar = MakeRect(canvas, "Bar", {0, 0}, {300, 20})->AddComponent<Slider>();
    bar->maxValue = 100;
    bar->onValueChanged = {Bind("Value")};
    struct Case {
        bool whole;
        float given, kept;
    };
    // Whole numbers round halves to the even neighbour: 42.5 gives 42, while 43.5 gives 44. The -3
    // case relies on the slider's default minimum being 0.
    const Case cases[] = {{false, 42.5f, 42.5f}, {false, 250, 100}, {false, -3, 0},
                          {true, 42.5f, 42},     {true, 43.5f, 44}, {true, 99.7f, 100}};
    for (const Case& c : cases) {
        bar->wholeNumbers = c.whole;
        bar->SetValue(c.given);
        EXPECT_FLOAT_EQ(bar->value(), c.kept) << c.given;
    }
    // The cases above recorded their own changes and left the value at 100. Setting 120 clamps to
    // 100, which equals the current value, so it isn't reported either.
    recorder->events.clear();
    bar->SetValue(100);  // already there: no change to report
    bar->SetValue(120);
    EXPECT_TRUE(recorder->events.empty());
    bar->SetValue(61);
    // No Frame() is needed here: unlike a click, a value change calls its bindings inside
    // SetValue.
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"value:61.000000"}));
    // Narrowing the range narrows the value read.
    bar->maxValue = 50;
    // The 61 set above now reads as 50, which is the whole of the new range, hence the normalized
    // 1.
    EXPECT_FLOAT_EQ(bar->value(), 50);
    EXPECT_FLOAT_EQ(bar->normalizedValue(), 1.0f);
}

TEST_F(WidgetTest, SliderFillAndHandleFollowTheValue) {
    GameObject* barObject = MakeRect(canvas, "Bar", {0, 0}, {300, 20});
    Slider* bar = barObject->AddComponent<Slider>();
    // The fill has no size of its own, so its width comes purely from its anchors: 2.5 of 10 is
    // 0.25, and 0.25 of the 300 wide bar is 75.
    RectTransform* fill = MakeRect(barObject, "Fill", {0, 0}, {0, 0})->GetComponent<RectTransform>();
    RectTransform* handle = MakeRect(barObject, "Handle", {0, 0}, {20, 20})->GetComponent<RectTransform>();
    bar->fillRect = fill;
    bar->handleRect = handle;
    bar->maxValue = 10;
    bar->SetValue(2.5f);
    Frame();
    EXPECT_EQ(fill->anchorMin.x, 0.0f);
    EXPECT_EQ(fill->anchorMax.x, 0.25f);
    EXPECT_NEAR(RectOf(&fill->gameObject()).width, 75.0f, 0.01f);
    // 490 is the bar's left edge, and the handle's centre lies 75 further along.
    EXPECT_NEAR(RectOf(&handle->gameObject()).center().x, 490.0f + 75.0f, 0.01f);
    bar->direction = SliderDirection::RightToLeft;
    // Half of the range now fills from the right, so the anchors span 0.5 to 1. They are read
    // without a frame in between, so SetValue itself must move them.
    bar->SetValue(5);
    EXPECT_EQ(fill->anchorMin.x, 0.5f);
    EXPECT_EQ(fill->anchorMax.x, 1.0f);
}

TEST_F(WidgetTest, ToggleCallsItsBindingsWithTheNewStateAndShowsItsMarkOnlyWhenOn) {
    GameObject* toggleObject = MakeRect(canvas, "Controls", {0, -150}, {60, 60});
    Toggle* toggle = toggleObject->AddComponent<Toggle>();
    UiImage* mark = MakeRect(toggleObject, "Check", {0, 0}, {40, 40})->AddComponent<UiImage>();
    toggle->graphic = mark;
    toggle->onValueChanged = {Bind("Flag")};
    std::vector<bool> heard;
    toggle->valueChanged.AddListener([&](bool on) { heard.push_back(on); });

    // A new toggle starts on, which makes this a real change that gets reported.
    toggle->SetIsOn(false);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"flag:off"}));
    EXPECT_FALSE(mark->shownByToggle());
    toggle->SetIsOn(false);  // no change, no call
    EXPECT_EQ(recorder->events.size(), 1u);

    // A click flips it at the next update step, like a button's click.
    ASSERT_TRUE(ClickObject(*toggleObject));
    EXPECT_FALSE(toggle->isOn());
    Frame();
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(mark->shownByToggle());
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"flag:off", "flag:on"}));
    // The repeated SetIsOn(false) didn't reach the code listener either.
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
}

TEST_F(WidgetTest, TextOfReadsTheObjectsLabelOrTheFirstAmongItsChildren) {
    GameObject* timer = MakeRect(canvas, "Timer", {0, 0}, {200, 50});
    GameObject* label = MakeRect(timer, "Label", {0, 0}, {200, 50});
    label->AddComponent<Text>()->text = "59Sec";
    label->SetActive(false);
    EXPECT_EQ(TextOf(*timer), "59Sec");  // inactive children count: the runner reads what is set
    // The object's own text now wins over its child's, and its leading space is kept.
    timer->AddComponent<Text>()->text = " 12 Sec";
    EXPECT_EQ(TextOf(*timer), " 12 Sec");
    EXPECT_EQ(TextOf(*recorderObject), std::nullopt);
}

TEST_F(WidgetTest, CopiesKeepBindingsButNotCodeListeners) {
    int calls = 0;
    button->clicked.AddListener([&] { ++calls; });
    GameObject* copy = runtime.Instantiate(*buttonObject, canvas);
    Button* copied = copy->GetComponent<Button>();
    ASSERT_EQ(copied->onClick.size(), 1u);
    EXPECT_TRUE(copied->clicked.empty());
    copied->Click();
    Frame();
    // Only the copy was clicked, so this event comes from the binding it carried over.
    EXPECT_EQ(recorder->events.size(), 1u);
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace hh::test
