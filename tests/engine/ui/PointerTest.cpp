// The pointer driving the widgets: which widget is hit, clicks, drags, scroll views and the driving buttons.
#include "tests/engine/ui/UiTestSupport.h"
#include "tests/support/HeadlessRuntime.h"

namespace hh::test {
namespace {

class PointerTest : public UiTest {
  protected:
    PointerTest() { canvas = MakeCanvas(); }
    std::string HitName(Vec2 p) {
        GameObject* o = ui->HitTest(runtime, p);
        return o ? o->name : "(nothing)";
    }
    GameObject* canvas;
};

const Vec2 kCentre{640, 360};

TEST_F(PointerTest, HitTestingPicksTheTopMostWidget) {
    GameObject* low = MakeButton(canvas, "Low", {0, 0}, {200, 100});
    GameObject* popup = MakeCanvas("Popup", 10);
    MakeButton(popup, "Ok", {100, 0}, {100, 100});
    MakeButton(canvas, "Later", {-100, 0}, {100, 100});
    GameObject* caption = MakeRect(low, "Caption", {0, 0}, {200, 100});
    caption->AddComponent<Text>()->text = "PLAY";
    GameObject* scrollView = MakeRect(canvas, "List", {0, -250}, {200, 100});
    scrollView->AddComponent<ScrollRect>();
    MakeButton(scrollView, "Hidden", {200, 0}, {100, 80});  // scrolled out of the list's view
    GameObject* spinner = MakeButton(canvas, "Spinner", {400, 200}, {100, 20});
    spinner->transform().SetLocalRotation(Quat::Euler(0, 0, 90));

    struct Case {
        Vec2 point;
        const char* hit;
    };
    const Case cases[] = {
        {kCentre, "Low"},            // the label over the button catches nothing
        {{700, 360}, "Ok"},          // a canvas of higher sorting order is on top
        {{780, 360}, "Ok"},          // beyond the low button
        {{560, 360}, "Later"},       // a later sibling is on top of an earlier one
        {{640, 610}, "List"},        // inside the list's view
        {{820, 610}, "(nothing)"},   // the list's child outside its view is clipped away
        {{1040, 130}, "Spinner"},    // a quarter turn makes the 100x20 bar tall
        {{1080, 160}, "(nothing)"},  // where the bar would be unturned
        {{5, 5}, "(nothing)"},       // empty screen
    };
    for (const Case& c : cases) EXPECT_EQ(HitName(c.point), c.hit) << c.point.x << "," << c.point.y;

    // A dialog's backdrop hides the buttons behind it from the pointer.
    GameObject* backdrop = MakeRect(canvas, "Backdrop", {0, 0}, {1280, 720});
    backdrop->AddComponent<UiImage>()->color = {0, 0, 0, 0.5f};
    EXPECT_EQ(HitName({560, 360}), "Backdrop");
    backdrop->GetComponent<UiImage>()->raycastTarget = false;
    EXPECT_EQ(HitName({560, 360}), "Later");
}

// Canvases of one sorting order stack in scene order (the active scene's as they were made, then the
// surviving ones), whenever they were switched on: a canvas switched off and on again keeps its place.
TEST_F(PointerTest, CanvasesOfEqualOrderStackInSceneOrderAsTheyComeAndGo) {
    CodeSceneSource scenes(runtime);
    runtime.SetSceneSource(&scenes);
    scenes.Add("Next", [this](Runtime&, Scene&) {
        MakeButton(MakeCanvas("Next"), "NextButton", {0, 0}, {100, 100});
    });
    GameObject* first = MakeCanvas("First");
    MakeButton(first, "FirstButton", {0, 0}, {100, 100});
    GameObject* second = MakeCanvas("Second");
    MakeButton(second, "SecondButton", {0, 0}, {100, 100});
    auto roots = [&] {
        std::string out;
        for (const UiNode& n : ui->Layout(runtime))
            if (n.parent < 0) out += (out.empty() ? "" : " ") + n.object->name;
        return out;
    };
    EXPECT_EQ(roots(), "Canvas First Second");
    EXPECT_EQ(HitName(kCentre), "SecondButton");

    for (GameObject* c : {first, second}) c->GetComponent<Canvas>()->SetEnabled(false);
    for (GameObject* c : {second, first}) c->GetComponent<Canvas>()->SetEnabled(true);
    EXPECT_EQ(roots(), "Canvas First Second");
    EXPECT_EQ(HitName(kCentre), "SecondButton");
    second->SetActive(false);
    EXPECT_EQ(HitName(kCentre), "FirstButton");
    second->SetActive(true);
    EXPECT_EQ(HitName(kCentre), "SecondButton");

    // Kept through scene loads, the first canvas moves behind the scene's own and so comes on top of them,
    // also of the next scene's.
    runtime.DontDestroyOnLoad(first);
    EXPECT_EQ(roots(), "Canvas Second First");
    EXPECT_EQ(HitName(kCentre), "FirstButton");
    runtime.LoadSceneNow("Next");
    EXPECT_EQ(roots(), "Next First");
    EXPECT_EQ(HitName(kCentre), "FirstButton");
    first->SetActive(false);
    EXPECT_EQ(HitName(kCentre), "NextButton");
}

TEST_F(PointerTest, PressAndReleaseOnTheSameButtonClicksIt) {
    MakeButton(canvas, "Play", {-200, 0}, {200, 100});
    MakeButton(canvas, "Quit", {200, 0}, {200, 100});
    ClickAt({440, 360});
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"say:Play"}));

    // Pressed on one button and released on the other: neither is clicked.
    recorder->events.clear();
    PointerTo({440, 360});
    Frame();
    PointerDown();
    Frame();
    PointerTo({840, 360});
    Frame();
    PointerUp();
    Frame();
    Frame();
    EXPECT_TRUE(recorder->events.empty());

    // Released outside after wandering off and back: still a click.
    PointerTo({840, 360});
    Frame();
    PointerDown();
    Frame();
    PointerTo({1200, 700});
    Frame();
    PointerTo({850, 360});
    Frame();
    PointerUp();
    Frame();
    Frame();
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"say:Quit"}));
}

TEST_F(PointerTest, APressedButtonLooksPressedOnlyWhileThePointerIsOnIt) {
    Button* b = MakeButton(canvas, "Play", {0, 0}, {200, 100})->GetComponent<Button>();
    PointerTo(kCentre);
    Frame();
    EXPECT_EQ(b->state(), SelectionState::Highlighted);
    PointerDown();
    Frame();
    EXPECT_EQ(b->state(), SelectionState::Pressed);
    PointerTo({100, 100});
    Frame();
    EXPECT_EQ(b->state(), SelectionState::Normal);
    PointerUp();
    Frame();
    b->interactable = false;
    EXPECT_EQ(b->state(), SelectionState::Disabled);
    ClickAt(kCentre);
    EXPECT_TRUE(recorder->events.empty());
}

TEST_F(PointerTest, DragEventTriggerReportsThePointersMovement) {
    GameObject* pad = MakeRect(canvas, "TouchPad", {0, 0}, {600, 400});
    EventTrigger* trigger = pad->AddComponent<EventTrigger>();
    trigger->triggers = {{EventTriggerType::Drag, {Bind("Hit")}},
                         {EventTriggerType::EndDrag, {Bind("Say", std::string("end"))}}};
    std::vector<std::string> seen;
    Vec2 moved;
    trigger->AddListener(EventTriggerType::BeginDrag,
                         [&](const PointerEventData&) { seen.push_back("begin"); });
    trigger->AddListener(EventTriggerType::Drag, [&](const PointerEventData& e) {
        seen.push_back("drag");
        moved = moved + e.delta;
        EXPECT_TRUE(e.dragging);
        EXPECT_EQ(e.pressPosition, kCentre);
    });
    trigger->AddListener(EventTriggerType::EndDrag, [&](const PointerEventData&) { seen.push_back("end"); });
    trigger->AddListener(EventTriggerType::PointerClick,
                         [&](const PointerEventData&) { seen.push_back("click"); });

    DragPointer(kCentre, {kCentre.x + 60, kCentre.y - 30}, 6);
    // Nothing until the pointer has moved 10 pixels; every later move is reported; a drag is no click.
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.front(), "begin");
    EXPECT_EQ(seen.back(), "end");
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "click"), 0);
    EXPECT_NEAR(moved.x, 60.0f, 0.5f);  // the move that started the drag is reported too
    EXPECT_NEAR(moved.y, -30.0f, 0.5f);
    EXPECT_EQ(trigger->lastEvent().position, (Vec2{700, 330}));
    EXPECT_EQ(recorder->events.back(), "say:end");
    EXPECT_GE(std::count_if(recorder->events.begin(), recorder->events.end(),
                            [](const std::string& e) { return e.rfind("hit@", 0) == 0; }),
              1);

    // A press without movement is a click, not a drag.
    seen.clear();
    ClickAt(kCentre);
    EXPECT_EQ(seen, (std::vector<std::string>{"click"}));
}

TEST_F(PointerTest, OnScreenDriveButtonsHoldTheirControlWhilePressed) {
    GameObject* gasObject = MakeRect(canvas, "Gas", {500, -250}, {120, 120});
    OnScreenDriveButton* gas = gasObject->AddComponent<OnScreenDriveButton>();
    gas->control = TouchControl::Accelerate;
    GameObject* leftObject = MakeRect(canvas, "Left", {-500, -250}, {120, 120});
    leftObject->AddComponent<OnScreenDriveButton>()->control = TouchControl::SteerLeft;
    const Vec2 gasPoint{1140, 610};

    PointerTo(gasPoint);
    Frame();
    EXPECT_FALSE(TouchControls::Pressed(TouchControl::Accelerate));
    PointerDown();
    Frame();
    EXPECT_TRUE(TouchControls::Pressed(TouchControl::Accelerate));
    EXPECT_FALSE(TouchControls::Pressed(TouchControl::SteerLeft));
    Frames(10);
    EXPECT_TRUE(TouchControls::Pressed(TouchControl::Accelerate));
    PointerUp();
    Frame();
    EXPECT_FALSE(TouchControls::Pressed(TouchControl::Accelerate));

    // Sliding off the button lets go of it; coming back takes it again.
    PointerDown();
    Frame();
    PointerTo({900, 610});
    Frame();
    EXPECT_FALSE(TouchControls::Pressed(TouchControl::Accelerate));
    PointerTo(gasPoint);
    Frame();
    EXPECT_TRUE(TouchControls::Pressed(TouchControl::Accelerate));
    // Hiding the controls (a pause) releases what they held.
    gasObject->SetActive(false);
    EXPECT_FALSE(TouchControls::Pressed(TouchControl::Accelerate));
    PointerUp();
    Frame();
}

TEST_F(PointerTest, ASliderFollowsThePointer) {
    GameObject* barObject = MakeRect(canvas, "Volume", {0, 0}, {400, 40});
    Slider* bar = barObject->AddComponent<Slider>();
    bar->maxValue = 10;
    bar->wholeNumbers = true;
    PointerTo({552, 360});  // 28% along
    Frame();
    PointerDown();
    Frame();
    Frame();  // the value is set at the next update step
    EXPECT_FLOAT_EQ(bar->value(), 3);
    PointerTo({800, 360});
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(bar->value(), 9);
    PointerTo({1200, 360});  // past the end
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(bar->value(), 10);
    PointerUp();
    Frame();
}

class ScrollTest : public PointerTest {
  protected:
    ScrollTest() {
        view = MakeRect(canvas, "Cars", {0, 0}, {400, 200});
        scroll = view->AddComponent<ScrollRect>();
        GameObject* contentObject = MakeRect(view, "Content", {0, 0}, {1200, 200});
        content = contentObject->GetComponent<RectTransform>();
        content->anchorMin = content->anchorMax = {0, 0.5f};
        content->pivot = {0, 0.5f};
        scroll->content = content;
        for (int i = 0; i < 6; ++i) {
            GameObject* car = MakeButton(contentObject, "Car" + std::to_string(i), {0, 0}, {180, 180});
            RectTransform* r = car->GetComponent<RectTransform>();
            r->anchorMin = r->anchorMax = {0, 0.5f};
            r->anchoredPosition = {100.0f + 200.0f * static_cast<float>(i), 0};
        }
    }
    GameObject* view;
    ScrollRect* scroll;
    RectTransform* content;
};

TEST_F(ScrollTest, DraggingScrollsTheListInsteadOfClickingTheButtonUnderThePointer) {
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0.0f);
    ClickAt({540, 360});  // a short press on the first car is a click
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"say:Car0"}));
    recorder->events.clear();

    DragPointer({740, 360}, {540, 360}, 10);
    EXPECT_TRUE(recorder->events.empty());
    EXPECT_LT(content->anchoredPosition.x, -150.0f);
    // Released while moving, the list coasts on, slows down and stops inside its limits.
    const float released = content->anchoredPosition.x;
    Frames(300);
    EXPECT_LT(content->anchoredPosition.x, released);
    EXPECT_FLOAT_EQ(scroll->velocity.x, 0.0f);
    EXPECT_GE(content->anchoredPosition.x, -800.0f - 0.01f);
    EXPECT_GE(scroll->horizontalNormalizedPosition(), 0.0f);
}

TEST_F(ScrollTest, AnElasticListSpringsBackPastItsEndsAndCanBePlacedByNormalizedPosition) {
    DragPointer({540, 360}, {740, 360}, 10);  // pulled right, past the start
    EXPECT_GT(content->anchoredPosition.x, 0.0f);
    EXPECT_LT(content->anchoredPosition.x, 190.0f);  // the edge gives way less than the pointer moved
    Frames(90);
    EXPECT_NEAR(content->anchoredPosition.x, 0.0f, 0.5f);

    scroll->SetHorizontalNormalizedPosition(1.0f);
    EXPECT_NEAR(content->anchoredPosition.x, -800.0f, 0.01f);
    scroll->SetHorizontalNormalizedPosition(0.25f);
    EXPECT_NEAR(content->anchoredPosition.x, -200.0f, 0.01f);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.25f, 1e-5f);
    Frames(30);
    EXPECT_NEAR(content->anchoredPosition.x, -200.0f, 0.01f);  // inside its limits it stays put

    // The game's snapping reads world positions, which follow the scrolled content.
    Frame();
    // Car1 sits at the view's left edge (-200) + the content's offset (-200) + its own place (300).
    EXPECT_NEAR(runtime.FindPath("Canvas/Cars/Content/Car1")->transform().position().x, -1.0f, 1e-4f);
}

}  // namespace
}  // namespace hh::test
