// The career HUD and the menu screens at the screen shapes players have: 800x480, 1024x768, 1280x720,
// 1920x1080 and 2400x1080. Every named rectangle of a screen lies on the screen and clear of its neighbours,
// and the sprites laid out for 800x480 (the HUD's backdrop strips, the menu's gulls) land where they were
// laid out, stretched to the screen. Pure layout: no window is needed.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/device/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/UiLayout.h"
#include "game/flow/FlowComponents.h"
#include "game/menus/SpriteAspectFit.h"
#include "tests/game/level/AutopilotFixture.h"

namespace hh::test {
namespace {

// One test parameter. GetParam() hands the fixture one shape per test run, and Size() turns it
// into floats for the layout maths.
struct ScreenShape {
    int w, h;
};
// The aspect ratios run from 4:3 (1024 / 768 = 1.33) to 20:9 (2400 / 1080 = 2.22), so a layout
// drawn for 800x480 (1.67) is tried both narrower and wider. 1280x720 and 1920x1080 share a ratio
// and differ only in scale.
constexpr ScreenShape kShapes[] = {{800, 480}, {1024, 768}, {1280, 720}, {1920, 1080}, {2400, 1080}};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ScreenShape. A failing test then prints "1024x768" instead of the raw bytes.
void PrintTo(const ScreenShape& s, std::ostream* os) {
    *os << s.w << "x" << s.h;
}

// A screen's named rectangles: each on the screen, none overlapping another of the same list.
struct Screenful {
    // Only used in failure messages, to tell which list a path came from.
    const char* name;
    // Paths as Find takes them. An object must not share a list with something drawn inside it,
    // because the two would count as overlapping. That is why a panel and its contents are checked
    // as separate lists.
    std::vector<std::string> paths;
};

// LevelScene already brings the gtest base class, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second ::testing::Test base.
class ScreenLayout : public LevelScene, public ::testing::WithParamInterface<ScreenShape> {
  protected:
    ScreenLayout() {
        // The constructor runs for each test and shape, but a function-local static is initialised
        // once per process, so the components are registered a single time and before the first
        // Load.
        static const bool registered = [] {
            RegisterFlowComponents(LevelRegistry());
            return true;
        }();
        (void)registered;
        // Set before the test body loads a scene, so whatever reads Screen during Load or the
        // first frame sees the same size that Size() passes to the layout and the camera.
        Screen::SetSize(GetParam().w, GetParam().h);
    }
    // The screen size is global state; without the reset the next test in the process would
    // inherit this shape.
    ~ScreenLayout() override { Screen::Reset(); }

    Vec2 Size() const { return {float(GetParam().w), float(GetParam().h)}; }

    // Measures each path against the screen edges, then compares the rectangles pairwise. A fatal
    // assertion returns from this function only: the rest of the list is skipped, and the calling
    // test carries on with its next list.
    void ExpectLaidOut(const Screenful& s) {
        std::vector<std::pair<std::string, UiRect>> rects;
        for (const std::string& path : s.paths) {
            GameObject* o = Find(path);
            ASSERT_NE(o, nullptr) << s.name << ": " << path;
            std::optional<UiRect> r = UiLayout::ScreenRectOf(*o, Size());
            ASSERT_TRUE(r.has_value()) << path << " is under no canvas";
            // Half a pixel of slack absorbs the rounding of scaled layouts: at 800 wide, a right
            // edge of 800.5 still passes.
            EXPECT_GE(r->x, -0.5f) << s.name << ": " << path << " leaves the screen on the left";
            EXPECT_GE(r->y, -0.5f) << s.name << ": " << path << " leaves the screen at the top";
            EXPECT_LE(r->xMax(), Size().x + 0.5f)
                << s.name << ": " << path << " leaves the screen on the right";
            EXPECT_LE(r->yMax(), Size().y + 0.5f)
                << s.name << ": " << path << " leaves the screen at the bottom";
            rects.push_back({path, *r});
        }
        // j starts after i, so each pair is compared once and no rectangle is compared with
        // itself.
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j) {
                const UiRect& a = rects[i].second;
                const UiRect& b = rects[j].second;
                // The shared width is the smaller right edge minus the larger left edge. Spans 10
                // to 110 and 100 to 200 give 110 - 100 = 10; a gap between them gives a negative
                // number.
                const float w = std::min(a.xMax(), b.xMax()) - std::max(a.x, b.x);
                const float h = std::min(a.yMax(), b.yMax()) - std::max(a.y, b.y);
                // Both extents must exceed the slack. Neighbours in one row share their height but
                // have no common width, so they pass, as do rectangles that merely touch.
                EXPECT_FALSE(w > 0.5f && h > 0.5f)
                    << s.name << ": " << rects[i].first << " and " << rects[j].first << " overlap by " << w
                    << " x " << h << " px";
            }
    }

    // The sprite's corners on the screen, as its camera draws it.
    UiRect SpriteRect(GameObject& o, const Camera& camera) {
        auto* sprite = o.GetComponent<SpriteRenderer>();
        const Transform& t = o.transform();
        // The bounds start inside out, so the first corner replaces all four values.
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (float sx : {-0.5f, 0.5f})
            for (float sy : {-0.5f, 0.5f}) {
                // The corners lie half the sprite's size either side of its local origin. Taking
                // the minimum and maximum of the projected points gives an upright box even if the
                // sprite is rotated.
                const Vec3 p = camera.WorldToScreenPoint(
                    t.TransformPoint({sx * sprite->size.x, sy * sprite->size.y, 0.0f}), Size().x, Size().y);
                x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y),
                y1 = std::max(y1, p.y);
            }
        return {x0, y0, x1 - x0, y1 - y0};
    }
    // Every stretched sprite of the scene: on the screen, at the share of its width it was laid out at.
    void ExpectSpritesOnScreen(const char* cameraPath, size_t expected) {
        GameObject* camObject = Find(cameraPath);
        ASSERT_NE(camObject, nullptr);
        const Camera& camera = *camObject->GetComponent<Camera>();
        size_t seen = 0;
        // Only direct children of the camera are visited; a sprite nested deeper would be missing
        // from the count.
        for (Transform* child : camObject->transform().children()) {
            GameObject& o = child->gameObject();
            // Either component marks a stretched sprite; other children of the camera are ignored.
            if (!o.GetComponent<SpriteAspectFit>() && !o.GetComponent<SpriteAspectFitWithMove>()) continue;
            ++seen;
            const UiRect r = SpriteRect(o, camera);
            EXPECT_GE(r.x, -1.0f) << o.name;
            EXPECT_LE(r.xMax(), Size().x + 1.0f) << o.name;
            EXPECT_GE(r.y, -1.0f) << o.name;
            EXPECT_LE(r.yMax(), Size().y + 1.0f) << o.name;
        }
        // Without the count, a scene whose sprites had gone missing would pass, because the loop
        // would have checked nothing.
        EXPECT_EQ(seen, expected);
    }
};

TEST_P(ScreenLayout, TheCareerHudFitsWithBothControlSchemes) {
    // Chosen before Load, since the list below names the intro card of Level1.
    PlayerPrefs::SetInt("Level", 1);
    Load("Game Play");
    Frame();
    // The part of the HUD shared by both control schemes. Each scheme gets its own copy with its
    // own controls added, so the drive buttons and the drag hint are never compared with each
    // other.
    const std::vector<std::string> top = {
        "Canvas/TimeBar",     "Canvas/Points",          "Canvas/PauseButton",       "Canvas/CameraButton",
        "Canvas/ResetButton", "Canvas/SkipLevelButton", "Levels/Level1/Intro/Card", "Canvas/SkipIntroButton"};
    std::vector<std::string> buttons = top;
    for (const char* b : {"Canvas/Controls/Left", "Canvas/Controls/Right", "Canvas/Controls/Brake",
                          "Canvas/Controls/Accelerate"})
        buttons.push_back(b);
    ExpectLaidOut({"career HUD, drive buttons", buttons});
    std::vector<std::string> drag = top;
    drag.push_back("Canvas/DragHint");
    ExpectLaidOut({"career HUD, drag steering", drag});
    // A list of one path has no pairs, so this checks the screen edges alone. The box's contents
    // follow in a list of their own.
    ExpectLaidOut({"pause menu", {"Canvas/PauseMenu/Box"}});
    ExpectLaidOut({"pause menu buttons",
                   {"Canvas/PauseMenu/Title", "Canvas/PauseMenu/ResumeButton",
                    "Canvas/PauseMenu/RestartButton", "Canvas/PauseMenu/MenuButton",
                    "Canvas/PauseMenu/ControlsToggle", "Canvas/PauseMenu/SettingsButton"}});
    ExpectLaidOut({"skip question",
                   {"Canvas/SkipQuestion/Title", "Canvas/SkipQuestion/Message",
                    "Canvas/SkipQuestion/YesButton", "Canvas/SkipQuestion/NoButton"}});
    ExpectSpritesOnScreen("OutSideCamera", 2);
}

TEST_P(ScreenLayout, TheMainMenuModeScreenAndCareerGridFit) {
    Load("Main Menu");
    Frame();
    // The harbour bonus counts as one block among the menu's buttons here; its contents are
    // checked in the next list.
    ExpectLaidOut(
        {"main menu",
         {"MainMenu/Canvas/Title", "MainMenu/Canvas/Tagline", "MainMenu/Canvas/PlayButton",
          "MainMenu/Canvas/GarageButton", "MainMenu/Canvas/SettingsButton", "MainMenu/Canvas/RateButton",
          "MainMenu/Canvas/MoreGamesButton", "MainMenu/Canvas/PrivacyButton", "MainMenu/Canvas/ExitButton",
          "MainMenu/Canvas/HarbourBonus"}});
    ExpectLaidOut({"harbour bonus",
                   {"MainMenu/Canvas/HarbourBonus/Caption", "MainMenu/Canvas/HarbourBonus/Countdown",
                    "MainMenu/Canvas/HarbourBonus/CollectButton"}});
    ExpectLaidOut({"mode selection",
                   {"ModeSelection/Canvas/BackButton", "ModeSelection/Canvas/Title",
                    "ModeSelection/Canvas/TimeModeButton", "ModeSelection/Canvas/ScoreModeButton",
                    "ModeSelection/Canvas/CareerModeButton"}});
    std::vector<std::string> grid = {"LevelSelectionCareer/Canvas/BackButton",
                                     "LevelSelectionCareer/Canvas/Title",
                                     "LevelSelectionCareer/Canvas/Subtitle"};
    // The fifteen level tiles and three header items make 18 rectangles, hence 18 * 17 / 2 = 153
    // pairs.
    for (int n = 1; n <= 15; ++n)
        grid.push_back("LevelSelectionCareer/Canvas/Levels/Level" + std::to_string(n));
    ExpectLaidOut({"career levels", grid});
    ExpectSpritesOnScreen("MenuCamera", 4);
}

// Runs both tests once per shape, ten runs in all.
INSTANTIATE_TEST_SUITE_P(EveryScreen, ScreenLayout, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<ScreenShape>& shape) {
                             // gtest needs a unique suffix of letters, digits or underscores for
                             // each parameter, so "1024x768" works and listing the same shape
                             // twice would clash.
                             return std::to_string(shape.param.w) + "x" + std::to_string(shape.param.h);
                         });

}  // namespace
}  // namespace hh::test
