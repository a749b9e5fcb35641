// Pictures of a level while the autopilot plays it: in play, during the crane's loading, and parked. Runs
// only with a display and HH_LEVEL_SHOTS naming a folder (HH_LEVEL_SHOTS_LEVEL picks the level, 1 by
// default); it checks nothing but that every picture was written, for a person to look at.
#include <cstdlib>
#include <filesystem>

#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/ui/UiImage.h"
#include "engine/vehicle/VehicleController.h"
#include "tests/game/level/AutopilotFixture.h"

namespace hh::test {
namespace {

class AutopilotScreenshots : public LevelScene {
  protected:
    void SetUp() override {
        out = std::getenv("HH_LEVEL_SHOTS") ? std::getenv("HH_LEVEL_SHOTS") : "";
        if (out.empty() || !std::getenv("DISPLAY"))
            GTEST_SKIP() << "set DISPLAY and HH_LEVEL_SHOTS to take pictures";
        WindowSettings ws;
        ws.hidden = true;
        ws.vsync = false;
        window = Window::Create(ws);
        ASSERT_TRUE(window);
        renderer = rt->AddService(std::make_unique<Renderer>(*window));
        std::filesystem::create_directories(out);
    }
    // The renderer goes with the runtime, while the window and its GL context still exist.
    void TearDown() override { rt.reset(); }
    void Shot(const std::string& name) {
        Image img = renderer->RenderToImage(*rt, 1280, 720, /*withOverlays=*/true);
        ASSERT_TRUE(img.WritePng(out + "/" + name + ".png")) << name;
    }

    std::string out;
    std::unique_ptr<Window> window;
    Renderer* renderer = nullptr;
};

TEST_F(AutopilotScreenshots, LevelInPlayAndTheCrane) {
    const char* which = std::getenv("HH_LEVEL_SHOTS_LEVEL");
    Load(std::string("Level") + (which ? which : "1"));
    Frames(2);
    Shot("objective");
    ASSERT_EQ(Autopilot::Engage(true), "");
    Autopilot* pilot = rt->FindObjectOfType<Autopilot>(true);
    ASSERT_TRUE(RunUntil([&] { return pilot->progress() > 60; }, 60));
    Shot("driving");
    // Waiting for a traffic car at a crossing, on the levels that have one before the crane.
    if (RunUntil(
            [&] {
                return pilot->phase() == Autopilot::Phase::GivingWay || TruckRouteEvents::instance->loading();
            },
            200) &&
        pilot->phase() == Autopilot::Phase::GivingWay) {
        Seconds(0.5);
        Shot("giving_way");
    }
    ASSERT_TRUE(RunUntil([&] { return TruckRouteEvents::instance->loading(); }, 200));
    for (int step = 0; step < 9; ++step) {
        Seconds(step == 0 ? 2.0 : 3.0);
        Shot("crane" + std::to_string(step));
    }
    ASSERT_TRUE(RunUntil([&] { return Manager().parkingimage->gameObject().activeSelf(); }, 200));
    Seconds(1.5);
    Shot("parking");
    ASSERT_TRUE(RunUntil([&] { return Manager().outcomeDecided(); }, 30));
    Frames(3);
    Shot("results");
}

}  // namespace
}  // namespace hh::test
