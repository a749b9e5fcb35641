// The career scene ("Game Play") with its level manager: the clock texts, the level setup for the chosen
// truck and level (and the fallback for stored numbers the scene has no truck or level for), the camera
// views, pause and the 2 s exits behind the loading panel, the outcomes (once each), the skip with its
// question, the intro skip and the controls toggle; and the autopilot finishing every career level.
#include <cmath>
#include <cstdlib>

#include "engine/input/DriveInput.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiAutomation.h"
#include "engine/vehicle/VehicleController.h"
#include "game/flow/FlowComponents.h"
#include "game/level/CareerLevelManager.h"
#include "game/vehicle/PlayerChaseCamera.h"
#include "tests/game/level/AutopilotFixture.h"

namespace hh::test {
namespace {

// Runs the career scene as a player would: the chosen level and truck go into PlayerPrefs, the
// scene loads, and the buttons are pressed by path. Results are read from three places: the level
// manager while the scene stands, the stored values once an outcome is decided, and the name of
// the active scene after it has changed. Start must come first in a test, because the helpers need
// a loaded scene and a live manager. The stored values outlive a scene change, so a second Start
// in the same test still sees what the first level left.
class CareerLevel : public LevelScene {
  protected:
    CareerLevel() {
        // The main menu, which the career's MENU loads, names the flow's components too.
        static const bool registered = [] {
            // The static's initialiser runs once per process, so the components are registered a
            // single time however many tests build this fixture.
            RegisterFlowComponents(LevelRegistry());
            return true;
        }();
        (void)registered;
    }
    // Stores the choice before loading, since the manager sets the level up from it while the
    // scene comes up. A failed assertion here or in Click ends only the helper, and the test goes
    // on from its next line.
    void Start(int level, int vehicle) {
        PlayerPrefs::SetInt("Level", level);
        PlayerPrefs::SetInt("Vehicle", vehicle);
        Load("Game Play");
        ASSERT_NE(CareerLevelManager::instance.get(), nullptr);
    }
    // Looks the manager up at each call because every scene load replaces it. A reference kept by
    // a test is good only until the next Start or exit.
    CareerLevelManager& Career() { return *CareerLevelManager::instance; }
    // Presses the button through the UI, so one that cannot be clicked fails with the reason in
    // `why`. The frame afterwards lets the press take effect before the caller checks anything.
    void Click(const std::string& path) {
        GameObject* button = Find(path);
        ASSERT_NE(button, nullptr) << path;
        std::string why;
        ASSERT_TRUE(ClickObject(*button, &why)) << path << ": " << why;
        Frame();
    }
    // Asks for the whole chain of parents, so an object that is on inside a hidden group counts as
    // inactive, and so does a path that finds nothing.
    bool Active(const std::string& path) {
        GameObject* o = Find(path);
        return o && o->activeInHierarchy();
    }
    std::string Scene() { return rt->activeScene().name(); }
};

TEST(CareerClockText, SecondsUnderAMinuteThenMinutesAndSeconds) {
    // Seconds are cut, not rounded: 59.9 stays 59 and 3599.9 stays 59:59. From 60 up they split
    // into minutes and two-digit seconds, so 125.4 becomes 125, then 2 and 05. Negative and NaN
    // clocks read as zero.
    const std::pair<float, const char*> cases[] = {
        {60.0f, "1:00"},   {59.9f, "59Sec"},   {0.4f, "0Sec"},   {-0.3f, "0Sec"}, {125.4f, "2:05"},
        {600.0f, "10:00"}, {3599.9f, "59:59"}, {12.7f, "12Sec"}, {NAN, "0Sec"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(CareerLevelManager::ClockText(seconds), text) << seconds;
}

TEST_F(CareerLevel, PutsTheChosenTruckAtTheLevelsSpawnWithItsBayClockAndFirstView) {
    Start(3, 2);
    CareerLevelManager& m = Career();
    // Start does not write this value; loading the scene does.
    EXPECT_EQ(PlayerPrefs::GetInt("Career"), 1);
    EXPECT_EQ(m.levelpref, 3);
    EXPECT_EQ(m.Loader.get(), Find("Hauler"));
    EXPECT_EQ(m.target.get(), Find("Hauler"));
    for (const char* other : {"Flatbed", "Pickup", "Tanker", "Tipper"})
        EXPECT_FALSE(Find(other)->activeSelf()) << other;
    EXPECT_TRUE(Find("Hauler")->activeSelf());
    // At the spawn's start marker, as it stands.
    const Transform& start = Find("Spawns/Spawn3/Start")->transform();
    EXPECT_LT(Vec3::Distance(Find("Hauler")->transform().position(), start.position()), 0.5f);
    // Only level 3's group is out.
    for (int n = 1; n <= 15; ++n)
        EXPECT_EQ(Find("Levels/Level" + std::to_string(n))->activeSelf(), n == 3) << n;
    // The list counts from zero, so level 3 is entry 2. One frame of 1/60 s has already been taken
    // off the clock when Load returns.
    EXPECT_NEAR(m.mytime, m.levels[2].levelTime - 1.0f / 60.0f, 1e-3f);
    EXPECT_EQ(m.timeRemaning->text, CareerLevelManager::ClockText(m.mytime));
    EXPECT_EQ(m.totalpoints->text, std::to_string(m.levels[2].levelscore) + "/");
    EXPECT_EQ(m.scoreshow->text, "0");
    // View 1 is applied: the follow camera behind the truck, the cab camera off; the next press is view 2.
    EXPECT_EQ(m.cameraPosition, 2);
    EXPECT_TRUE(Active("OutSideCamera"));
    EXPECT_FALSE(Find("Hauler/CabCamera")->activeSelf());
    EXPECT_EQ(m.smoothFollowScript->target.get(), Find("Hauler"));
    EXPECT_FLOAT_EQ(m.smoothFollowScript->distance, m.cameraViews[0].distance);
}

// A stored number the scene has nothing for: one line, then the first truck or level (and "Level" follows).
TEST_F(CareerLevel, StoredNumbersOutsideTheSceneFallBackToTheFirstWithOneLine) {
    struct Case {
        int level, vehicle;
        const char* line;  // "" when nothing is said at warning level
    };
    const Case cases[] = {
        {16, 3, "the stored Level 16 is not one of the scene's 15 levels; playing level 1"},
        {-2, 3, "the stored Level -2 is not one of the scene's 15 levels; playing level 1"},
        {2, 6, "the stored Vehicle 6 is not one of the scene's 5 trucks; driving vehicle 1"},
        {2, -1, "the stored Vehicle -1 is not one of the scene's 5 trucks; driving vehicle 1"},
        {0, 0, ""}};
    for (const Case& c : cases) {
        LogCapture log;
        Start(c.level, c.vehicle);
        // The level expected after the fallback: 16, -2 and 0 all become 1, while 2 stays 2.
        const int level = c.level >= 1 && c.level <= 15 ? c.level : 1;
        // The only valid vehicle in the cases is 3, the Pickup; a case with another valid number
        // would need its own truck name here.
        const char* truck = c.vehicle >= 1 && c.vehicle <= 5 ? "Pickup" : "Flatbed";
        EXPECT_EQ(Career().levelpref, level) << c.level;
        // The fallback is written back to the store, so whatever reads "Level" later agrees with
        // the level being played.
        EXPECT_EQ(PlayerPrefs::GetInt("Level"), level) << c.level;
        EXPECT_EQ(Career().Loader.get(), Find(truck)) << c.vehicle;
        EXPECT_TRUE(Find("Levels/Level" + std::to_string(level))->activeSelf());
        if (*c.line) {
            EXPECT_EQ(log.Count(c.line), 1u) << c.line;
            EXPECT_EQ(log.Warnings(), 1u);
        } else {
            EXPECT_EQ(log.Warnings(), 0u);  // a fresh store: nothing chosen yet, nothing wrong
        }
    }
}

TEST_F(CareerLevel, TheCameraButtonStepsTheFollowViewsThenTheCabAndBack) {
    Start(1, 1);
    CareerLevelManager& m = Career();
    PlayerChaseCamera& follow = *m.smoothFollowScript;
    Click("Canvas/CameraButton");  // view 2
    EXPECT_FLOAT_EQ(follow.distance, m.cameraViews[1].distance);
    EXPECT_FLOAT_EQ(follow.height, m.cameraViews[1].height);
    EXPECT_TRUE(Active("OutSideCamera"));
    // The number names the view the next press will apply, so it has already moved on: 2 at the
    // start, 3 after this press, and back to 1 once the cab is shown.
    EXPECT_EQ(m.cameraPosition, 3);
    Click("Canvas/CameraButton");  // view 3: the cab
    EXPECT_FALSE(Active("OutSideCamera"));
    EXPECT_TRUE(Active("Flatbed/CabCamera"));
    EXPECT_EQ(m.cameraPosition, 1);
    Click("Canvas/CameraButton");  // view 1 again
    EXPECT_TRUE(Active("OutSideCamera"));
    EXPECT_FALSE(Active("Flatbed/CabCamera"));
    EXPECT_FLOAT_EQ(follow.distance, m.cameraViews[0].distance);
    EXPECT_EQ(m.cameraPosition, 2);
    // A value outside 1..3 changes nothing.
    m.cameraPosition = 7;
    // Called directly, as the button would do, with a view number that does not exist.
    m.switchCameraFunction();
    EXPECT_EQ(m.cameraPosition, 7);
    EXPECT_TRUE(Active("OutSideCamera"));
}

TEST_F(CareerLevel, ResetLiftsTheTruckThreeMetresFromWhereItStandsAndItComesDownAgain) {
    Start(1, 2);
    // The height is measured at rest, otherwise the return to it checked at the end would compare
    // against a truck still sinking onto its wheels.
    Seconds(1);  // settled on its wheels
    Transform& truck = Career().Loader->transform();
    const Vec3 before = truck.position();
    const Quat turned = truck.rotation();
    Click("Canvas/ResetButton");
    // The tolerance covers the frame Click runs after the press, in which the truck may already
    // have begun to fall.
    EXPECT_NEAR(truck.position().y, before.y + 3.0f, 0.2f);
    EXPECT_NEAR(truck.position().x, before.x, 0.1f);
    EXPECT_NEAR(truck.position().z, before.z, 0.1f);
    EXPECT_LT(Quat::Angle(truck.rotation(), turned), 1.0f);
    Seconds(2);
    EXPECT_NEAR(truck.position().y, before.y, 0.3f);
}

TEST_F(CareerLevel, PauseFreezesTheClockAndRestartAndMenuLeaveFromItAfterTwoSeconds) {
    Start(2, 1);
    Seconds(1);
    Click("Canvas/PauseButton");
    CareerLevelManager& m = Career();
    EXPECT_TRUE(m.isPause);
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    EXPECT_TRUE(Active("Canvas/PauseMenu"));
    const float frozen = m.mytime;
    Seconds(3);
    EXPECT_FLOAT_EQ(m.mytime, frozen);
    Click("Canvas/PauseMenu/ResumeButton");
    EXPECT_FALSE(m.isPause);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    Seconds(1);
    // One second of play must take about one second off; the 0.9 leaves a few frames of slack.
    EXPECT_LT(m.mytime, frozen - 0.9f);

    struct Exit {
        const char* button;
        const char* scene;
    };
    for (const Exit& e : {Exit{"Canvas/PauseMenu/RestartButton", "Game Play"},
                          Exit{"Canvas/PauseMenu/MenuButton", "Main Menu"}}) {
        // In the order listed the restart ends in "Game Play" again, so both exits find the scene
        // ready. A new start is needed only when an earlier exit has left for another scene.
        if (Scene() != "Game Play") Start(2, 1);
        Click("Canvas/PauseButton");
        Click(e.button);
        EXPECT_EQ(Time::TimeScale(), 1.0f) << e.button;
        EXPECT_TRUE(Active("Canvas/Loading")) << e.button;
        // The wait is counted in frames from the press, and frames times kStep gives the seconds
        // compared with 2 below.
        const int64_t asked = rt->time().frameCount;
        // A restart loads a scene of the same name, so the name cannot show that it happened. A
        // different manager pointer does, and it serves for the menu as well. The old pointer is
        // only compared, never followed.
        const CareerLevelManager* before = CareerLevelManager::instance.get();
        ASSERT_TRUE(RunUntil([&] { return CareerLevelManager::instance.get() != before; }, 5)) << e.scene;
        EXPECT_EQ(Scene(), e.scene);
        EXPECT_NEAR((rt->time().frameCount - asked) * kStep, 2.0, 0.1) << e.button;
    }
}

TEST_F(CareerLevel, CompletingStoresTheWholeSecondsLeftAndEarningOnceWhileTheClockRuns) {
    Start(1, 1);
    CareerLevelManager& m = Career();
    // The fraction shows how the time is stored: 12.7 s left must be kept as 12, not 13.
    m.mytime = 12.7f;
    m.LevelComplete();
    m.TimeOver();  // too late: the level has its outcome
    EXPECT_EQ(PlayerPrefs::GetString("GameOver"), "LevelComplete");
    EXPECT_EQ(PlayerPrefs::GetInt("Earning"), 150);
    EXPECT_EQ(PlayerPrefs::GetInt("Time"), 12);
    Frame();
    EXPECT_EQ(Scene(), "Game Over");

    // A bay reached after the clock has run out completes nothing: time is up.
    Start(1, 1);
    // Just below zero, before any frame has let the clock notice. LevelComplete has to refuse by
    // itself, and the next frame then decides the outcome as time up.
    Career().mytime = -0.01f;
    Career().LevelComplete();
    EXPECT_FALSE(Career().outcomeDecided());
    Frame();
    EXPECT_EQ(PlayerPrefs::GetString("GameOver"), "TimeUp");
    // The first half of the test stored 150 and 12, so these zeros show that running out of time
    // replaces them.
    EXPECT_EQ(PlayerPrefs::GetInt("Earning"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("Time"), 0);
    EXPECT_EQ(Scene(), "Game Over");
}

TEST_F(CareerLevel, TheClockRunsOutIntoTimeUpOnTheFirstFrameBelowZero) {
    Start(1, 1);
    // After one frame about 0.38 s remain: the text already reads zero, but the level is undecided
    // until the clock itself drops below zero.
    Career().mytime = 0.4f;
    Frame();
    EXPECT_EQ(Career().timeRemaning->text, "0Sec");
    EXPECT_FALSE(Career().outcomeDecided());
    ASSERT_TRUE(RunUntil([&] { return Scene() == "Game Over"; }, 1.0));
    EXPECT_EQ(PlayerPrefs::GetString("GameOver"), "TimeUp");
}

TEST_F(CareerLevel, TheSkipAsksFirstAndThenBanksNothingFromTheLevelBefore) {
    PlayerPrefs::SetInt("Earning", 150);  // what the level before left behind
    PlayerPrefs::SetInt("Time", 30);
    Start(4, 1);
    Click("Canvas/SkipLevelButton");
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    EXPECT_TRUE(Active("Canvas/SkipQuestion"));
    Click("Canvas/SkipQuestion/NoButton");
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_FALSE(Active("Canvas/SkipQuestion"));
    EXPECT_EQ(Scene(), "Game Play");
    Click("Canvas/SkipLevelButton");
    Click("Canvas/SkipQuestion/YesButton");
    EXPECT_EQ(PlayerPrefs::GetString("GameOver"), "LevelSkipped");
    // The skip has to clear both values before the results scene loads, because that scene adds
    // the stored earning to the total; a leftover 150 would be banked a second time.
    EXPECT_EQ(PlayerPrefs::GetInt("Earning"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("Time"), 0);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    Frame();
    EXPECT_EQ(Scene(), "Game Over");
    EXPECT_EQ(PlayerPrefs::GetInt("TotalEarning"), 0);  // the results banked the skip's 0
}

TEST_F(CareerLevel, SkipIntroHidesTheLevelsIntroAndItsButton) {
    Start(5, 1);
    EXPECT_TRUE(Active("Levels/Level5/Intro"));
    Click("Canvas/SkipIntroButton");
    EXPECT_FALSE(Active("Levels/Level5/Intro"));
    EXPECT_FALSE(Active("Canvas/SkipIntroButton"));
    // Only the intro goes; the rest of the level's group, its bay included, stays in play.
    EXPECT_TRUE(Active("Levels/Level5/EndPoint"));
    EXPECT_TRUE(Active("OutSideCamera"));
}

TEST_F(CareerLevel, TheControlsToggleSwitchesBetweenTheButtonsAndDragSteering) {
    Start(1, 1);
    EXPECT_TRUE(Active("Canvas/Controls"));
    EXPECT_FALSE(Active("Canvas/DragHint"));
    Click("Canvas/PauseButton");
    // The toggle sits in the pause menu, which is why the test pauses first.
    Click("Canvas/PauseMenu/ControlsToggle");
    EXPECT_EQ(PlayerPrefs::GetInt("Control"), 1);
    EXPECT_TRUE(DriveInput::pointerSteering());
    EXPECT_FALSE(Active("Canvas/Controls"));
    EXPECT_TRUE(Active("Canvas/DragHint"));
    Click("Canvas/PauseMenu/ControlsToggle");
    EXPECT_EQ(PlayerPrefs::GetInt("Control"), 0);
    EXPECT_FALSE(DriveInput::pointerSteering());
    EXPECT_TRUE(Active("Canvas/Controls"));
    // The scheme is kept: the next level starts with the toggle as stored.
    PlayerPrefs::SetInt("Control", 1);
    Start(1, 1);
    // The toggle is the reverse of the stored number: on means the buttons and stores 0, off means
    // drag steering and stores 1.
    EXPECT_FALSE(Find("Canvas/PauseMenu/ControlsToggle")->GetComponent<Toggle>()->isOn());
    EXPECT_FALSE(Active("Canvas/Controls"));
}

TEST_F(CareerLevel, DrivingIntoAnotherLevelsBayEndsNothing) {
    Start(1, 1);
    // Level 8's bay lies where level 1's does; with level 8's group away its bay cannot end level 1.
    GameObject* other = Find("Levels/Level2/EndPoint");
    ASSERT_NE(other, nullptr);
    // The bay can be found although its group is off, which lets the test put the truck on it
    // while it is inactive.
    EXPECT_FALSE(other->activeInHierarchy());
    Career().Loader->transform().SetPosition(other->transform().position() + Vec3(0, 0.6f, 0));
    Seconds(0.5);
    EXPECT_FALSE(Career().outcomeDecided());
    // Its own bay does, once.
    GameObject* own = Career().CurrentEndPoint();
    ASSERT_NE(own, nullptr);
    Career().Loader->transform().SetPosition(own->transform().position() + Vec3(0, 0.6f, 0));
    // Reaching the bay is noticed while the game runs, so the test waits for the results scene
    // rather than looking after a single frame.
    ASSERT_TRUE(RunUntil([&] { return Scene() == "Game Over"; }, 1.0));
    EXPECT_EQ(PlayerPrefs::GetString("GameOver"), "LevelComplete");
}

// ---- the autopilot, every career level, each with one of the five trucks in turn

struct CareerRun {
    int level;
    int secondsLeft;
};
// The numbers are compared exactly after the fraction is cut: 17 stands for anything from 17.0 up
// to just under 18. A change to the trucks, the levels or the autopilot that moves an arrival
// across a whole second needs a new number here.
constexpr CareerRun kCareerRuns[] = {{1, 17},  {2, 23},  {3, 25},  {4, 29},  {5, 31},
                                     {6, 31},  {7, 31},  {8, 33},  {9, 32},  {10, 29},
                                     {11, 28}, {12, 27}, {13, 31}, {14, 29}, {15, 33}};

// GoogleTest finds this by argument lookup, so it must stay in CareerRun's namespace; failure
// messages then show the run in words instead of raw bytes.
void PrintTo(const CareerRun& run, std::ostream* os) {
    *os << "career level " << run.level << ", " << run.secondsLeft << " s left";
}

// Joins the career helpers with the parameter interface, which supplies GetParam to the TEST_P
// below.
class CareerAutopilot : public CareerLevel, public ::testing::WithParamInterface<CareerRun> {};

TEST_P(CareerAutopilot, DrivesTheLevelIntoItsBayWithTheWholeSecondsLeft) {
    const int level = GetParam().level;
    // Cycles through vehicles 1 to 5: level 5 gets 5, level 6 gets 1 again and level 15 gets 5, so
    // each truck drives three levels.
    const int vehicle = 1 + (level - 1) % 5;
    Start(level, vehicle);
    ASSERT_EQ(Autopilot::Engage(true), "");
    // Taken now for the report at the end, because the manager goes with its scene when the
    // results load.
    const float clock = Career().levels[static_cast<size_t>(level - 1)].levelTime;
    ASSERT_TRUE(RunUntil([&] { return Scene() == "Game Over"; }, 300)) << "no outcome";
    EXPECT_EQ(PlayerPrefs::GetString("GameOver"), "LevelComplete");
    EXPECT_EQ(PlayerPrefs::GetInt("Earning"), 150);
    EXPECT_EQ(PlayerPrefs::GetInt("Time"), GetParam().secondsLeft);
    // Finishing leaves the stored level as it was; nothing up to the results scene's arrival moves
    // it on.
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), level);
    std::printf("career level %d (vehicle %d): %d of %g s left\n", level, vehicle,
                PlayerPrefs::GetInt("Time"), clock);
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, CareerAutopilot, ::testing::ValuesIn(kCareerRuns),
                         [](const ::testing::TestParamInfo<CareerRun>& testInfo) {
                             // Becomes the last part of the test's name, so a filter can pick one
                             // level. GoogleTest requires the names to be unique, which holds
                             // while each level is listed once.
                             return "Level" + std::to_string(testInfo.param.level);
                         });

}  // namespace
}  // namespace hh::test
