// Multires and MultiresolutionObject: the sideways stretch of sprite objects laid out for 800 x 480, the
// landscape request, and MultiScaleX.
#include "engine/device/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/menus/SpriteAspectFit.h"
#include "tests/game/menus/MenuTestSupport.h"

namespace hh::test {
namespace {

class SpriteAspectFitTest : public MenuTest {
  protected:
    SpriteAspectFitTest() {
        GameObject* cam = Make("Main Camera");
        // The stretch depends on finding a camera by this tag; a later test takes the tag away to
        // show it.
        cam->tag = "MainCamera";
        cam->AddComponent<Camera>();
    }
    // Size and orientation are static, so they are reset to keep one test's screen from reaching
    // the next.
    ~SpriteAspectFitTest() override { Screen::Reset(); }
    GameObject* Sprite(Vec3 position, Vec3 scale, bool renderer = true) {
        GameObject* o = Make("Sprite");
        o->transform().SetLocalPosition(position);
        o->transform().SetLocalScale(scale);
        if (renderer) o->AddComponent<SpriteRenderer>();
        return o;
    }
};

TEST_F(SpriteAspectFitTest, StretchesXOfScaleAndPositionByTheScreensShapeOnceAtStart) {
    struct Case {
        int w, h;
        // The factor is the screen's width over height divided by 800 / 480. For 2400 x 1080 that
        // is 2.222 / 1.667 = 4/3, and for the narrower 1024 x 768 it is 1.333 / 1.667 = 0.8, which
        // shrinks instead.
        float factor;
    };
    const Case cases[] = {{800, 480, 1.0f},
                          {1280, 720, 16.0f / 15.0f},
                          {1920, 1080, 16.0f / 15.0f},
                          {2400, 1080, 4.0f / 3.0f},
                          {1024, 768, 0.8f}};
    for (const Case& c : cases) {
        Screen::SetSize(c.w, c.h);
        // Starting each case in portrait means the landscape found at the end was asked for by the
        // components of this case.
        Screen::SetOrientation(ScreenOrientation::Portrait);
        GameObject* a = Sprite({3.0f, 2.0f, 5.0f}, {1.5f, 0.5f, 1.0f});
        a->AddComponent<SpriteAspectFit>();
        GameObject* b = Sprite({-4.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 2.0f});
        b->AddComponent<SpriteAspectFitWithMove>();
        GameObject* zero = Sprite({0.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
        zero->AddComponent<SpriteAspectFit>();
        // The stretch multiplies the current values, so repeating it would compound: at 4/3 the
        // scale of 1.5 would go to 2.0 and then to 2.67.
        Frames(2);  // the second frame must not stretch again
        const std::string at = std::to_string(c.w) + "x" + std::to_string(c.h);
        EXPECT_NEAR(a->transform().localScale().x, 1.5f * c.factor, 1e-5f) << at;
        EXPECT_NEAR(a->transform().localPosition().x, 3.0f * c.factor, 1e-5f) << at;
        EXPECT_FLOAT_EQ(a->transform().localScale().y, 0.5f);
        EXPECT_FLOAT_EQ(a->transform().localPosition().y, 2.0f);
        EXPECT_FLOAT_EQ(a->transform().localPosition().z, 5.0f);
        // Multiplying keeps the sign: at 4/3 the position goes from -4 to about -5.33, further out
        // on the left.
        EXPECT_NEAR(b->transform().localPosition().x, -4.0f * c.factor, 1e-5f) << at;  // stays on its side
        EXPECT_NEAR(b->transform().localScale().x, 2.0f * c.factor, 1e-5f) << at;
        EXPECT_EQ(zero->transform().localPosition().x, 0.0f);
        EXPECT_EQ(Screen::Orientation(), ScreenOrientation::LandscapeLeft) << at;
        // The sprites are removed, and a frame is run to let them go, before the next case changes
        // the screen size.
        for (GameObject* o : {a, b, zero}) rt().Destroy(o);
        Frames(1);
    }
}

TEST_F(SpriteAspectFitTest, WithoutASpriteRendererOrAMainCameraTheObjectStaysButLandscapeIsAsked) {
    // This size has a factor of 4/3, so a wrongly applied stretch would move x from 3 to 4 and be
    // seen.
    Screen::SetSize(2400, 1080);
    Screen::SetOrientation(ScreenOrientation::Portrait);
    GameObject* bare = Sprite({3.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, /*renderer=*/false);
    bare->AddComponent<SpriteAspectFit>();
    Frames(1);
    EXPECT_FLOAT_EQ(bare->transform().localPosition().x, 3.0f);
    EXPECT_FLOAT_EQ(bare->transform().localScale().x, 1.0f);
    // The landscape request does not depend on the sprite check, so it is made even for an object
    // that is left alone.
    EXPECT_EQ(Screen::Orientation(), ScreenOrientation::LandscapeLeft);

    // Changing the tag is enough: the camera still exists but is no longer found as the main one.
    rt().FindWithTag("MainCamera")->tag = "Untagged";
    // This object does have a renderer, so the missing camera is the only reason left for it to
    // stay put.
    GameObject* noCamera = Sprite({3.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
    noCamera->AddComponent<SpriteAspectFitWithMove>();
    Frames(1);
    EXPECT_FLOAT_EQ(noCamera->transform().localPosition().x, 3.0f);
}

TEST_F(SpriteAspectFitTest, MultiScaleXMovesOnlyXAndTwiceAppliesTwice) {
    Screen::SetSize(2400, 1080);
    GameObject* o = Make("Anything");  // no sprite, no precondition
    o->transform().SetLocalPosition({6.0f, 1.0f, 2.0f});
    o->transform().SetLocalScale({2.0f, 2.0f, 2.0f});
    Screen::SetOrientation(ScreenOrientation::Portrait);
    SpriteAspectFitWithMove::MultiScaleX(o);
    EXPECT_NEAR(o->transform().localPosition().x, 8.0f, 1e-5f);
    SpriteAspectFitWithMove::MultiScaleX(o);
    // The function keeps no record of earlier calls, so the second one multiplies 8 by 4/3 again
    // and gives about 10.67. A caller that wants one stretch must call it once.
    EXPECT_NEAR(o->transform().localPosition().x, 6.0f * 16.0f / 9.0f, 1e-4f);
    EXPECT_FLOAT_EQ(o->transform().localScale().x, 2.0f);
    EXPECT_FLOAT_EQ(o->transform().localPosition().y, 1.0f);
    EXPECT_EQ(Screen::Orientation(), ScreenOrientation::Portrait);  // no orientation change
    // The capture begins after the valid calls, so the one warning counted belongs to the null
    // object, which is reported and otherwise ignored.
    LogCapture log;
    SpriteAspectFitWithMove::MultiScaleX(nullptr);
    EXPECT_EQ(log.Warnings(), 1u);
}

}  // namespace
}  // namespace hh::test
