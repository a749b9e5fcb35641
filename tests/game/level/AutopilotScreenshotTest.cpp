// Pictures of a level while the autopilot plays it, with a display: the objective dialog, in play, giving
// way, the crane's loading step by step, parked and the results, each checked for what it must show. They go
// to <build>/level-screens (or the folder HH_LEVEL_SHOTS names) for a look; HH_LEVEL_SHOTS_LEVEL picks the
// level, 1 by default.
#include "engine/ui/UiImage.h"
#include "engine/vehicle/VehicleController.h"
#include "tests/game/level/LevelPictures.h"

namespace hh::test {
namespace {

class AutopilotScreenshots : public LevelPictures {
  protected:
    AutopilotScreenshots() : LevelPictures("level-screens", "HH_LEVEL_SHOTS") {}
};

TEST_F(AutopilotScreenshots, LevelInPlayAndTheCrane) {
    const char* which = std::getenv("HH_LEVEL_SHOTS_LEVEL");
    Load(std::string("Level") + (which ? which : "1"));
    Frames(2);
    // The objective dialog over the dimmed level, its OK button in the middle.
    const Image objective = Shot("objective");
    EXPECT_GT(test::Share(objective, 0.43f, 0.62f, 0.57f, 0.7f, test::Green), 0.6f) << "the OK button";
    ASSERT_EQ(Autopilot::Engage(true), "");
    pilot = rt->FindObjectOfType<Autopilot>(true);
    ASSERT_TRUE(RunUntil([&] { return pilot->progress() > 60; }, 60));
    const Image driving = Shot("driving");
    EXPECT_LT(test::Share(driving, 0.43f, 0.62f, 0.57f, 0.7f, test::Green), 0.2f) << "the dialog has gone";
    EXPECT_GT(test::Brightness(driving), 1.2f * test::Brightness(objective)) << "and the level is lit again";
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
    Image last;
    for (int step = 0; step < 9; ++step) {
        Seconds(step == 0 ? 2.0 : 3.0);
        const std::string name = "crane" + std::to_string(step);
        const Image crane = Shot(name);
        EXPECT_GT(test::Share(crane, 0.0f, 0.0f, 1.0f, 1.0f, test::Yellow), 0.004f) << name << ": the crane";
        if (step > 0) {
            EXPECT_GT(test::Difference(crane, last), 0.0005f) << name << ": the crane works";
        }
        last = crane;
    }
    ASSERT_TRUE(RunUntil([&] { return Manager().parkingimage->gameObject().activeSelf(); }, 200));
    Seconds(1.5);
    const Image parking = Shot("parking");
    // The gauge stands at the left, clear of the truck; its ring fills clockwise from the top.
    EXPECT_GT(test::Share(parking, 0.127f, 0.43f, 0.14f, 0.486f, test::Green), 0.3f)
        << "the parking gauge fills";
    ASSERT_TRUE(RunUntil([&] { return Manager().outcomeDecided(); }, 30));
    Frames(3);
    const Image results = Shot("results");
    GameObject* prompt = Find("Results/RateDialog");
    ASSERT_NE(prompt, nullptr);
    if (prompt->activeInHierarchy()) {
        EXPECT_GT(test::Share(results, 0.37f, 0.31f, 0.63f, 0.39f, test::Yellow), 0.2f)
            << "the prompt's stars";
    } else {
        EXPECT_GT(test::Share(results, 0.2f, 0.18f, 0.8f, 0.36f, test::Green), 0.5f)
            << "the completion header";
    }
}

}  // namespace
}  // namespace hh::test
