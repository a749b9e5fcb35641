// Where UI rectangles land on the screen: canvas scaling, anchors, pivots, scale and rotation, and the
// transforms kept in step with the layout.
#include <cstring>
#include <functional>

#include "engine/ui/RectMask2D.h"
#include "engine/ui/Slider.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace hh::test {
namespace {

// Lays out small canvas trees and compares the result with pixel values worked out by hand, or
// with a second layout made from scratch. The tests build objects, change a component or a
// transform, then read the place back with RectOf, which needs no frame in between. Frame is
// called where a test needs the transforms written from the layout or destroyed objects removed.
// The expected numbers rest on a 1280x720 screen unless a test sets another size, so one unit is
// one pixel and the centre is (640, 360).
class UiLayoutTest : public UiTest {};

// A kind of mask the layout knows only through its base.
class RoundMask : public RectMask2D {
    HH_COMPONENT(RoundMask)
};

// Allows 0.01 pixel for float rounding in the scaling and turns. A failure is reported at the
// lines in here, not at the caller's, so `what` has to say which case it was.
void ExpectRect(const UiRect& r, float x, float y, float w, float h, const std::string& what) {
    EXPECT_NEAR(r.x, x, 0.01f) << what;
    EXPECT_NEAR(r.y, y, 0.01f) << what;
    EXPECT_NEAR(r.width, w, 0.01f) << what;
    EXPECT_NEAR(r.height, h, 0.01f) << what;
}

TEST_F(UiLayoutTest, CanvasScalesWithTheScreenBlendingWidthAndHeight) {
    struct Case {
        Vec2 screen;
        float match;
        float factor;
    };
    // The width and height ratios to the 1280x720 reference are blended as powers, not averaged.
    // 2560x1080 gives the ratios 2 and 1.5: match 0 takes 2, match 1 takes 1.5, and match 0.5
    // takes sqrt(3), about 1.732. A plain average would be 1.75, well outside the tolerance of
    // 1e-4.
    const Case cases[] = {
        {{1280, 720}, 0.5f, 1.0f},
        {{1920, 1080}, 0.5f, 1.5f},
        {{2560, 1080}, 0.5f, std::sqrt(2.0f * 1.5f)},  // wider than the reference: geometric mean
        {{2560, 1080}, 0.0f, 2.0f},                    // match width
        {{2560, 1080}, 1.0f, 1.5f},                    // match height
        {{640, 720}, 0.5f, std::sqrt(0.5f)},
    };
    Canvas canvas;
    for (const Case& c : cases) {
        canvas.matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas.ScaleFactorFor(c.screen), c.factor, 1e-4f) << c.screen.x << "x" << c.screen.y;
    }
    // A reference width of zero has no usable ratio, so the factor falls back to 1 and the log
    // says why. The capture must exist before the call that warns.
    LogCapture log;
    canvas.referenceResolution = {0, 720};
    EXPECT_FLOAT_EQ(canvas.ScaleFactorFor({1280, 720}), 1.0f);
    EXPECT_TRUE(log.Contains("referenceResolution is not a positive size"));
}

TEST_F(UiLayoutTest, AnchorsPivotAndScalePlaceRectanglesAtTwoScreenSizes) {
    struct Case {
        const char* what;
        Vec2 anchorMin, anchorMax, pivot, position, size;
        Vec2 scale;
        UiRect at720, at1080;  // 1280x720 (one pixel per unit) and 1920x1080 (1.5 pixels per unit)
    };
    // Anchored positions count y upwards, screen rectangles count it downwards from the top edge.
    // In the bottom-left case the lower edge is at 720 - 30 = 690, so the top is 690 - 50 = 640.
    // Where anchors are apart, the size is added to the stretch between them: 1280 - 40 = 1240. In
    // the corner pivot case the pivot stays at (640, 360) and the doubled height of 100 grows
    // upwards from it, which puts the top at 260.
    const Case cases[] = {
        {"centred",
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {0, 0},
         {200, 100},
         {1, 1},
         {540, 310, 200, 100},
         {810, 465, 300, 150}},
        {"bottom-left corner, y up",
         {0, 0},
         {0, 0},
         {0, 0},
         {20, 30},
         {100, 50},
         {1, 1},
         {20, 640, 100, 50},
         {30, 960, 150, 75}},
        {"stretched with margins",
         {0, 0},
         {1, 1},
         {.5f, .5f},
         {0, 0},
         {-40, -40},
         {1, 1},
         {20, 20, 1240, 680},
         {30, 30, 1860, 1020}},
        {"top-right corner",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -10},
         {64, 64},
         {1, 1},
         {1206, 10, 64, 64},
         {1809, 15, 96, 96}},
        {"bar across the top",
         {0, 1},
         {1, 1},
         {.5f, 1},
         {0, 0},
         {0, 80},
         {1, 1},
         {0, 0, 1280, 80},
         {0, 0, 1920, 120}},
        {"scaled about a corner pivot",
         {.5f, .5f},
         {.5f, .5f},
         {0, 0},
         {0, 0},
         {100, 50},
         {2, 2},
         {640, 260, 200, 100},
         {960, 390, 300, 150}},
        {"shrunk about its centre",
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {0, 0},
         {200, 100},
         {.5f, .5f},
         {590, 335, 100, 50},
         {885, 502.5f, 150, 75}},
    };
    GameObject* canvas = MakeCanvas();
    for (const Case& c : cases) {
        GameObject* o = MakeRect(canvas, c.what, c.position, c.size);
        RectTransform* r = o->GetComponent<RectTransform>();
        r->anchorMin = c.anchorMin;
        r->anchorMax = c.anchorMax;
        r->pivot = c.pivot;
        // Scale is set on the transform, while sizeDelta stays in unscaled units; the layout
        // applies the scale about the pivot.
        o->transform().SetLocalScale({c.scale.x, c.scale.y, 1});
        Screen::SetSize(1280, 720);
        const UiRect a = c.at720;
        ExpectRect(RectOf(o), a.x, a.y, a.width, a.height, std::string(c.what) + " at 1280x720");
        // The same object is measured again with no frame run, so the rectangle has to be worked
        // out from the current screen size, not from an earlier layout.
        Screen::SetSize(1920, 1080);
        const UiRect b = c.at1080;
        ExpectRect(RectOf(o), b.x, b.y, b.width, b.height, std::string(c.what) + " at 1920x1080");
    }
}

TEST_F(UiLayoutTest, ChildrenFollowTheirParentsScaleRotationAndMirror) {
    GameObject* canvas = MakeCanvas();
    GameObject* parent = MakeRect(canvas, "Parent", {0, 0}, {100, 100});
    GameObject* child = MakeRect(parent, "Child", {50, 0}, {10, 10});
    // Works out the layout anew at each call, so every change to the parent below shows at once.
    // It starts at 640 + 50 = 690.
    auto centre = [&] { return RectOf(child).center(); };

    EXPECT_NEAR(centre().x, 690.0f, 0.01f);
    parent->transform().SetLocalScale({2, 2, 1});
    // The child's offset grows with the parent's scale as well as its size: 640 + 50 x 2 = 740,
    // and the width goes from 10 to 20.
    EXPECT_NEAR(centre().x, 740.0f, 0.01f);
    EXPECT_NEAR(RectOf(child).width, 20.0f, 0.01f);
    // A quarter turn about z takes the child from the parent's right to above it (counterclockwise on
    // screen).
    parent->transform().SetLocalScale({1, 1, 1});
    // The scale is back at 1 before the turn, so the offset is 50 again. The turn takes (50, 0) to
    // (0, 50) with y up, which on the screen is 360 - 50 = 310.
    parent->transform().SetLocalRotation(Quat::Euler(0, 0, 90));
    EXPECT_NEAR(centre().x, 640.0f, 0.01f);
    EXPECT_NEAR(centre().y, 310.0f, 0.01f);
    // A half turn about y shows the parent from behind: the child moves to the left.
    parent->transform().SetLocalRotation(Quat::Euler(0, 180, 0));
    EXPECT_NEAR(centre().x, 590.0f, 0.01f);
    EXPECT_NEAR(centre().y, 360.0f, 0.01f);
}

TEST_F(UiLayoutTest, TransformsFollowTheLayoutAndMovesOfTheTransformAreKept) {
    GameObject* canvas = MakeCanvas();
    GameObject* panel = MakeRect(canvas, "Panel", {100, 0}, {400, 300});
    GameObject* item = MakeRect(panel, "Item", {-50, 20}, {40, 40});
    // The frame is what writes the layout into the transforms; the local and world positions
    // checked next depend on it.
    Frame();
    // Local positions are the pivots in the parent's units; the canvas scale turns them into small world
    // units.
    EXPECT_EQ(item->transform().localPosition(), (Vec3{-50, 20, 0}));
    EXPECT_NEAR(item->transform().position().x, 0.5f, 1e-5f);  // (100 - 50) x 0.01
    EXPECT_NEAR(canvas->transform().localScale().x, 0.01f, 1e-7f);

    // Game code (or an animation) moving the transform moves the rectangle, and the move sticks.
    item->transform().SetLocalPosition(item->transform().localPosition() + Vec3{30, 0, 0});
    // Read before the frame runs: the rectangle must already follow the moved transform, and the
    // frame that folds the move into anchoredPosition must not shift it again.
    const float before = RectOf(item).x;
    Frame();
    EXPECT_EQ(item->GetComponent<RectTransform>()->anchoredPosition, (Vec2{-20, 20}));
    EXPECT_NEAR(RectOf(item).x, before, 0.01f);
    // The panel's centre is at 640 + 100, the item's pivot is now 20 to the left of it, and half
    // the item's width of 40 leads to its left edge: 700.
    EXPECT_NEAR(RectOf(item).x, 640 + 100 - 20 - 20, 0.01f);
    // A second frame with no new move must leave the position alone; counting the same 30 units
    // twice would give 10 instead of -20.
    Frame();
    EXPECT_EQ(item->GetComponent<RectTransform>()->anchoredPosition, (Vec2{-20, 20}));
}

TEST_F(UiLayoutTest, OnlyActiveObjectsOfEnabledCanvasesAreLaidOutAndCanvasesDrawInSortingOrder) {
    // The canvas with the higher order is made first, so the order of creation cannot pass for the
    // sorting order.
    GameObject* top = MakeCanvas("Top", 5);
    GameObject* bottom = MakeCanvas("Bottom", -1);
    MakeRect(top, "A", {0, 0}, {10, 10});
    GameObject* hidden = MakeRect(bottom, "Hidden", {0, 0}, {10, 10});
    hidden->SetActive(false);
    auto names = [&] {
        std::vector<std::string> out;
        for (const UiNode& n : ui->Layout(runtime)) out.push_back(n.object->name);
        return out;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"Bottom", "Top", "A"}));
    // An inactive object still has a place for those who ask.
    ExpectRect(RectOf(hidden), 635, 355, 10, 10, "inactive");
    // Switching off the Canvas component, with its object still active, takes the canvas and
    // everything under it out of the layout.
    top->GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_EQ(names(), (std::vector<std::string>{"Bottom"}));
}

TEST_F(UiLayoutTest, AViewClipsItsChildrenWhateverItsOtherComponentsAndTheirOrder) {
    struct Case {
        const char* what;
        std::function<void(GameObject&)> add;
        bool clips;
    };
    const Case cases[] = {
        {"a mask after a caption and an image",
         [](GameObject& o) {
             o.AddComponent<Text>();
             o.AddComponent<UiImage>();
             o.AddComponent<RectMask2D>();
         },
         true},
        {"a disabled mask", [](GameObject& o) { o.AddComponent<RectMask2D>()->SetEnabled(false); }, false},
        {"a scroll view after a button",
         [](GameObject& o) {
             o.AddComponent<Button>();
             o.AddComponent<ScrollRect>();
         },
         true},
        {"a kind of mask", [](GameObject& o) { o.AddComponent<RoundMask>(); }, true},
        {"a slider and a toggle, no mask",
         [](GameObject& o) {
             o.AddComponent<Slider>();
             o.AddComponent<Toggle>();
         },
         false},
    };
    GameObject* canvas = MakeCanvas();
    for (const Case& c : cases) {
        GameObject* view = MakeRect(canvas, "View", {0, 0}, {100, 100});
        c.add(*view);
        GameObject* child = MakeRect(view, "Child", {0, 0}, {400, 400});
        Frame();
        // Kept in a local vector because `node` points into it until the end of the pass.
        const std::vector<UiNode> nodes = ui->Layout(runtime);
        const UiNode* node = nullptr;
        for (const UiNode& n : nodes)
            if (n.object == child) node = &n;
        ASSERT_NE(node, nullptr) << c.what;
        // The child is 400x400 and its view 100x100 about the centre, so a clipped child gets the
        // view's rectangle: 640 - 50 = 590 and 360 - 50 = 310. Without a mask the clip must stay
        // far wider than the view, which a width above 1000 shows.
        if (c.clips)
            ExpectRect(node->clip, 590, 310, 100, 100, c.what);
        else
            EXPECT_GT(node->clip.width, 1000.0f) << c.what;
        // The node made alone for the object agrees with the frame's layout.
        ExpectRect(UiLayout::NodeOf(*child, {1280, 720})->clip, node->clip.x, node->clip.y, node->clip.width,
                   node->clip.height, c.what);
        // Each case builds its own view at the same place; the frame carries out the removal
        // before the next one is made.
        runtime.Destroy(view);
        Frame();
    }
}

TEST_F(UiLayoutTest, ALayoutKeptFromFrameToFrameMatchesAFreshOneWhateverChanged) {
    GameObject* canvas = MakeCanvas();
    GameObject* other = MakeCanvas("Other", 1);
    GameObject* panel = MakeRect(canvas, "Panel", {100, 0}, {400, 300});
    GameObject* view = MakeRect(panel, "View", {0, 50}, {200, 100});
    RectMask2D* mask = view->AddComponent<RectMask2D>();
    GameObject* item = MakeRect(view, "Item", {-50, 20}, {40, 400});
    GameObject* loose = runtime.CreateObject("Loose", item);  // no rectangle: fills its parent
    MakeRect(other, "Badge", {0, 0}, {10, 10});
    auto rect = [](GameObject* o) { return o->GetComponent<RectTransform>(); };
    GameObject* bar = MakeRect(canvas, "Slider", {0, -200}, {300, 20});
    GameObject* fill = MakeRect(bar, "Fill", {0, 0}, {0, 0});
    Slider* slider = bar->AddComponent<Slider>();
    // Ties the fill's rectangle to the slider's value, so a later case can change the layout
    // without touching any RectTransform or transform itself.
    slider->fillRect = rect(fill);
    Frame();

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // The changes add up, as no case undoes the one before, so their order matters: the mask goes
    // off and then on, the view is hidden and then shown, and `loose` is destroyed once and not
    // used afterwards.
    const Case cases[] = {
        {"nothing", [] {}},
        {"an anchored position", [&] { rect(panel)->anchoredPosition.x = 90; }},
        {"a size", [&] { rect(view)->sizeDelta.y = 120; }},
        {"anchors and a pivot",
         [&] {
             rect(item)->SetAnchors({0, 0}, {1, 0.5f}), rect(item)->pivot = {0, 1};
         }},
        {"a parent's turn", [&] { panel->transform().SetLocalRotation(Quat::Euler(0, 0, 30)); }},
        {"a parent's scale",
         [&] {
             view->transform().SetLocalScale({2, 0.5f, 1});
         }},
        {"a moved transform",
         [&] {
             item->transform().SetLocalPosition(item->transform().localPosition() + Vec3{0, 15, 0});
         }},
        {"a mask switched off", [&] { mask->SetEnabled(false); }},
        {"a mask switched on", [&] { mask->SetEnabled(true); }},
        {"an object hidden", [&] { view->SetActive(false); }},
        {"an object shown", [&] { view->SetActive(true); }},
        {"a new child",
         [&] {
             MakeRect(panel, "New", {5, 5}, {10, 10});
         }},
        {"an object gone", [&] { runtime.Destroy(loose); }},
        {"a rectangle added", [&] { runtime.CreateObject("Bare", panel)->AddComponent<RectTransform>(); }},
        {"a slider's value", [&] { slider->SetValueWithoutNotify(0.75f); }},
        {"canvases reordered", [&] { other->GetComponent<Canvas>()->sortingOrder = -1; }},
        {"the canvas scaling", [&] { canvas->GetComponent<Canvas>()->matchWidthOrHeight = 1.0f; }},
    };
    // One memo serves all cases, so each change meets what the previous case left in it.
    UiLayoutMemo memo;
    const Vec2 big{1920, 1080}, small{1280, 720};
    auto expectSame = [&](const char* what, Vec2 screen) {
        const std::vector<UiNode>& kept = UiLayout::LayoutAll(runtime, screen, true, memo);
        const std::vector<UiNode> fresh = UiLayout::LayoutAll(runtime, screen, false);
        // A fatal check leaves only this lambda, not the test. It keeps the loop from reading past
        // the end of the shorter list.
        ASSERT_EQ(kept.size(), fresh.size()) << what;
        for (size_t i = 0; i < fresh.size(); ++i) {
            const UiNode& k = kept[i];
            const UiNode& f = fresh[i];
            const std::string at = std::string(what) + ", node " + f.object->name;
            EXPECT_EQ(k.object, f.object) << at;
            EXPECT_EQ(k.rect, f.rect) << at;
            EXPECT_EQ(k.canvas, f.canvas) << at;
            EXPECT_EQ(k.parent, f.parent) << at;
            // Compared byte for byte, unlike the rectangles below: a reused transform must be
            // exactly what a fresh layout gives, not merely close to it.
            EXPECT_EQ(0, std::memcmp(&k.toScreen, &f.toScreen, sizeof f.toScreen)) << at;
            ExpectRect(k.screenRect, f.screenRect.x, f.screenRect.y, f.screenRect.width, f.screenRect.height,
                       at);
            ExpectRect(k.clip, f.clip.x, f.clip.y, f.clip.width, f.clip.height, at);
            ExpectRect(k.childClip, f.childClip.x, f.childClip.y, f.childClip.width, f.childClip.height, at);
        }
    };
    for (const Case& c : cases) {
        c.change();
        Frame();                    // removals run, and the drawing step keeps its own layout
        expectSame(c.what, small);  // the size of the last layout: the change meets the memo
        expectSame(c.what, big);    // another size: nothing is taken from the memo
        expectSame(c.what, big);    // the same again: everything is
        // Also leaves the memo at the small size, which the next case's first comparison relies
        // on.
        expectSame(c.what, small);
    }
}

}  // namespace
}  // namespace hh::test
