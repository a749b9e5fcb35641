// The autopilot plays every generated level as --autopilot does, each from a fresh data directory, from the
// objective dialog to the parking bay, and says why it cannot drive where there is no level. One level:
// --gtest_filter='*/Level7' (HH_AUTOPILOT_TRACE=1 prints where it is every two seconds).
#include <cmath>
#include <cstdlib>

#include "engine/ui/Text.h"
#include "engine/vehicle/VehicleController.h"
#include "tests/game/level/AutopilotFixture.h"

namespace hh::test {
namespace {

class AutopilotLevel : public LevelScene {};

// Each level and the whole seconds left when the autopilot has parked: what the level stores as its time.
struct LevelRun {
    int level;
    int secondsLeft;
};
constexpr LevelRun kLevelRuns[] = {{1, 38},  {2, 42},  {3, 41},  {4, 44},  {5, 48},
                                   {6, 45},  {7, 46},  {8, 48},  {9, 44},  {10, 43},
                                   {11, 46}, {12, 45}, {13, 38}, {14, 34}, {15, 35}};

void PrintTo(const LevelRun& run, std::ostream* os) {
    *os << "Level" << run.level << ", " << run.secondsLeft << " s left";
}

class AutopilotLevels : public LevelScene, public ::testing::WithParamInterface<LevelRun> {};

TEST_P(AutopilotLevels, PlaysTheLevelIntoTheBayWithTheWholeSecondsLeft) {
    const std::string scene = "Level" + std::to_string(GetParam().level);
    const bool trace = std::getenv("HH_AUTOPILOT_TRACE") != nullptr;
    LaunchOptions::autopilot = true;  // as the command line's --autopilot: engaged from the first frame
    LogCapture log;
    Load(scene);
    Autopilot* pilot = rt->FindObjectOfType<Autopilot>(true);
    ASSERT_NE(pilot, nullptr);
    int givingWay = 0;
    double lastReport = -10;
    const bool done = RunUntil(
        [&] {
            if (pilot->phase() == Autopilot::Phase::GivingWay) ++givingWay;
            if (trace && rt->time().unscaledTime - lastReport >= 2.0) {
                lastReport = rt->time().unscaledTime;
                GameObject* truck = Manager().Loader.get();
                const Vec3 p = truck->transform().position();
                std::printf(
                    "t=%5.1f phase=%d s=%6.1f/%6.1f pos=(%6.1f %6.1f) v=%5.1f plan=%5.1f clock=%5.1f\n",
                    rt->time().unscaledTime, static_cast<int>(pilot->phase()), pilot->progress(),
                    pilot->length(), p.x, p.z, truck->GetComponent<VehicleController>()->speed() / 3.6f,
                    pilot->PlannedSpeed(pilot->progress()), Manager().mytime);
            }
            return Manager().outcomeDecided();
        },
        300);
    ASSERT_TRUE(done) << scene << ": no outcome";
    EXPECT_EQ(PlayerPrefs::GetString("GameOver"), "LevelComplete");
    EXPECT_EQ(PlayerPrefs::GetInt("Earning"), 150);
    const int left = PlayerPrefs::GetInt("Time");
    EXPECT_EQ(left, GetParam().secondsLeft);
    EXPECT_EQ(left, static_cast<int>(std::trunc(Manager().mytime)));
    Frame();
    EXPECT_EQ(Manager().timeRemaning->text, " " + std::to_string(left) + " Sec");
    EXPECT_EQ(pilot->phase(), Autopilot::Phase::Done);
    EXPECT_EQ(log.Count("Checkpoint" + std::to_string(Manager().checkpoints.size())), 1u);
    // It collected the bay's points on the way, and its line kept clear of the crash zones.
    EXPECT_GE(Manager().pointget, Manager().scoress);
    EXPECT_GE(pilot->CrashZoneClearance(), pilot->zoneClearance);
    EXPECT_EQ(log.Count("okie"), 0u);
    GameObject* card = Find("Results/Card/LevelComplete");
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->activeInHierarchy());
    std::printf(
        "%s: %d of %g s left after %.1f s of play, %.1f s of it giving way to traffic; %d points of %d\n",
        scene.c_str(), left, Manager().totalTime, rt->time().time, givingWay * kStep, Manager().pointget,
        Manager().scoress);
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, AutopilotLevels, ::testing::ValuesIn(kLevelRuns),
                         [](const ::testing::TestParamInfo<LevelRun>& testInfo) {
                             return "Level" + std::to_string(testInfo.param.level);
                         });

TEST_F(AutopilotLevel, SaysWhyItCannotDriveAndLetsGoWhenTurnedOff) {
    rt->CreateObject("Not a level");
    EXPECT_NE(Autopilot::Engage(true).find("is not a level"), std::string::npos);
    EXPECT_FALSE(Autopilot::Engaged());

    Load("Level1");
    EXPECT_EQ(Autopilot::Engage(true), "");
    EXPECT_TRUE(Autopilot::Engaged());
    Seconds(3);  // through the objective dialog and off the line
    EXPECT_EQ(Autopilot::Engage(false), "");
    Frames(2);
    EXPECT_FLOAT_EQ(input->GamepadAxisValue(GamepadAxis::RightTrigger), 0.0f);
    EXPECT_FLOAT_EQ(input->GamepadAxisValue(GamepadAxis::LeftX), 0.0f);
    auto* controller = Manager().Loader->GetComponent<VehicleController>();
    const float released = controller->speed();
    EXPECT_GT(released, 5.0f);
    Seconds(2);
    EXPECT_EQ(rt->FindObjectOfType<Autopilot>(true)->phase(), Autopilot::Phase::Idle);
    EXPECT_LT(controller->speed(), released);  // coasting, nobody on the throttle
}

}  // namespace
}  // namespace hh::test
