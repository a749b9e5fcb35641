// The level HUD and the driving camera's chase view around the top banner, at the three screen shapes players
// have (800x480, 1280x720, 2400x1080), with the ads up as in play: nothing of the HUD under the banner; the
// next gate, 100 m down the road, below the banner and lit; the guide arrow over the road ahead; the bay with
// its notice for a truck short of points. The pictures go to <build>/level-screens for a look.
#include <memory>
#include <string>
#include <vector>

#include "engine/device/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/UiService.h"
#include "game/ads/AdNetworkSettings.h"
#include "game/ads/AdsManager.h"
#include "sdk/ads/AdsNetwork.h"
#include "sdk/ads/AdsService.h"
#include "tests/game/level/LevelPictures.h"

namespace hh::test {
namespace {

struct ScreenShape {
    int width, height;
};
constexpr ScreenShape kShapes[] = {{800, 480}, {1280, 720}, {2400, 1080}};

std::string Name(const ScreenShape& s) {
    return std::to_string(s.width) + "x" + std::to_string(s.height);
}

class LevelHudPictures : public LevelPictures {
  protected:
    LevelHudPictures() : LevelPictures("level-screens", "HH_LEVEL_SHOTS") {}
    void SetUp() override {
        LevelPictures::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ads::AdsNetwork::Instance().Reset();
        AdNetworkSettings::Clear();
        AdsManager::instance = nullptr;
        LaunchOptions::contentDir = HH_SOURCE_DIR "/content";
        LaunchOptions::startScene = "Level1";  // as --scene Level1: the ads come up without the terms
        rt->AddService(std::make_unique<ads::AdsService>(ads::AdsServiceOptions::For("fill", true)));
        ASSERT_TRUE(rt->LoadSceneNow("Boot"));
        Start("Level1");
        ASSERT_TRUE(RunUntil(
            [&] {
                ads::AdsNetwork::Instance().Settle();
                return Find("AdsCanvas/Banner") != nullptr;
            },
            3))
            << "the top banner never came";
    }
    void TearDown() override {
        LevelPictures::TearDown();
        Screen::Reset();
        ads::AdsNetwork::Instance().Reset();
        AdNetworkSettings::Clear();
    }

    // An object's rectangle on a screen of this shape, in pixels from the top left.
    UiRect RectOf(GameObject* object, const ScreenShape& shape) {
        Screen::SetSize(shape.width, shape.height);
        for (const UiNode& n : UiService::Of(*rt).Layout(*rt))
            if (n.object == object) return n.screenRect;
        ADD_FAILURE() << object->Path() << " is not laid out";
        return {};
    }
    static bool Overlap(const UiRect& a, const UiRect& b) {
        return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
    }
    // Where a point of the world lands in a picture of this shape, in pixels from the top left.
    Vec2 OnPicture(Vec3 world, const ScreenShape& shape) {
        const Vec3 p = Camera::Drawing(*rt)->WorldToScreenPoint(world, static_cast<float>(shape.width),
                                                                static_cast<float>(shape.height));
        return {p.x, shape.height - p.y};
    }
    // Share of the pixels around a point (a box `w` x `h` pixels) that pass `pred`.
    template <class Pred>
    static float Around(const Image& img, Vec2 p, float w, float h, Pred pred) {
        const float W = static_cast<float>(img.width()), H = static_cast<float>(img.height());
        return test::Share(img, (p.x - w / 2) / W, (p.y - h / 2) / H, (p.x + w / 2) / W, (p.y + h / 2) / H,
                           pred);
    }
    // Holds the truck at rest `s` metres along the line while the chase camera settles behind it.
    void Hold(float s, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kStep); ++i) {
            Put(s);
            Frame();
        }
    }
};

TEST_F(LevelHudPictures, TheHudStaysClearOfTheBannerAtEveryScreenShape) {
    // The pieces that come and go, up for the look (the bay open to a truck short of points: its notice).
    Manager().finishoint->SetActive(true);
    Find("Canvas/ParkingGauge")->SetActive(true);
    Find("Canvas/StarBonus")->SetActive(true);
    Find("Canvas/BallBonus")->SetActive(true);
    Frame();
    GameObject* banner = Find("AdsCanvas/Banner");
    for (const ScreenShape& shape : kShapes) {
        SCOPED_TRACE(Name(shape));
        const UiRect top = RectOf(banner, shape);
        EXPECT_LT(top.y, 1.0f) << "the banner sits at the top";
        for (const char* piece :
             {"Canvas/TimeBar", "Canvas/Points", "Canvas/PauseButton", "Canvas/CameraButton",
              "Canvas/StarBonus", "Canvas/BallBonus", "Canvas/BayNotice", "Canvas/ParkingGauge"}) {
            const UiRect r = RectOf(Find(piece), shape);
            EXPECT_FALSE(Overlap(r, top)) << piece << " under the banner";
            EXPECT_GE(r.x, 0.0f) << piece;
            EXPECT_LE(r.xMax(), static_cast<float>(shape.width)) << piece;
        }
        // The gauge stays clear of the truck in the middle of the picture; the speedometer at the bottom
        // middle clear of the banner, the gauge, the bay's notice and the pedals.
        const UiRect gauge = RectOf(Find("Canvas/ParkingGauge"), shape);
        EXPECT_LT(gauge.xMax(), shape.width * 0.3f);
        const UiRect speed = RectOf(Find("Speedometer/Plate"), shape);
        for (const char* piece :
             {"AdsCanvas/Banner", "Canvas/ParkingGauge", "Canvas/BayNotice", "Canvas/Controls/Left",
              "Canvas/Controls/Right", "Canvas/Controls/Brake", "Canvas/Controls/Accelerate"})
            EXPECT_FALSE(Overlap(speed, RectOf(Find(piece), shape))) << "the speedometer over " << piece;
        Shot("hud_" + Name(shape), shape.width, shape.height);
    }
}

TEST_F(LevelHudPictures, TheNextGateReadsFromAHundredMetresBelowTheBannerWithItsArrow) {
    // Past the first gate: the second is lit, and the truck stands 100 m before it.
    events->count = 1;
    Manager().checkpoints[0]->SetActive(false);
    GameObject* gate = Manager().checkpoints[1].get();
    gate->SetActive(true);
    const float at = DistanceOf(*gate);
    Hold(at - 100, 3.0);
    GameObject* beam = Find("Route/Gate2/Beam");
    GameObject* arrow = Find("Truck/GuideArrow/Arrow");
    ASSERT_TRUE(beam && arrow);
    for (const ScreenShape& shape : kShapes) {
        SCOPED_TRACE(Name(shape));
        const UiRect top = RectOf(Find("AdsCanvas/Banner"), shape);
        const Image img = Shot("gate100m_" + Name(shape), shape.width, shape.height);
        const float unit = shape.height / 720.0f;  // a pixel of the 720-line picture
        // The beam and the foot of the gate, below the banner and inside the picture.
        const Vec2 b = OnPicture(beam->transform().position(), shape);
        const Vec2 foot = OnPicture(gate->transform().position(), shape);
        EXPECT_GT(b.y, top.yMax() + 4 * unit) << "the beam under the banner";
        EXPECT_LT(foot.y, shape.height * 0.5f) << "the gate in the upper half, above the truck";
        EXPECT_GT(b.x, 0.0f);
        EXPECT_LT(b.x, static_cast<float>(shape.width));
        EXPECT_GT(Around(img, b, 14 * unit, 6 * unit, test::Yellow), 0.3f) << "the lit beam";
        // The arrow over the road ahead, below the banner.
        const Vec2 a = OnPicture(arrow->transform().position(), shape);
        EXPECT_GT(a.y, top.yMax() + 4 * unit) << "the arrow under the banner";
        EXPECT_GT(Around(img, a, 20 * unit, 10 * unit, test::Green), 0.3f) << "the arrow";
        // and clear above the cab, not hidden behind it.
        const Transform& t = truck->transform();
        const Vec2 cabTop = OnPicture(t.position() + t.up() * 3.4f + t.forward() * 2.0f, shape);
        EXPECT_LT(a.y, cabTop.y - 12 * unit) << "the arrow above the cab";
    }
}

TEST_F(LevelHudPictures, TheBayShowsItsNoticeToATruckShortOfPoints) {
    Manager().finishoint->SetActive(true);
    Manager().pointget = Manager().scoress - 20;
    const float bay = pilot->length();
    Hold(bay - 22, 2.0);
    GameObject* notice = Find("Canvas/BayNotice");
    ASSERT_TRUE(notice->activeSelf());
    for (const ScreenShape& shape : {kShapes[0], kShapes[1]}) {
        SCOPED_TRACE(Name(shape));
        const UiRect r = RectOf(notice, shape);
        const Image img = Shot("bay_short_" + Name(shape), shape.width, shape.height);
        EXPECT_GT(
            Around(img, {r.x + r.width * 0.08f, r.center().y}, r.width * 0.1f, r.height * 0.5f, test::Red),
            0.3f)
            << "the notice's panel";
    }
    Manager().pointget = Manager().scoress;
    Hold(bay - 22, 0.2);
    EXPECT_FALSE(notice->activeSelf());
    Shot("bay");
}

}  // namespace
}  // namespace hh::test
