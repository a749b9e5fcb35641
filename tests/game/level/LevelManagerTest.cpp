// The level manager on a real level scene: setup behind the objective dialog, the clock and its text, pause,
// the camera views, both outcomes (and that a run keeps its first outcome), the selected-vehicle guard and
// restart.
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiAutomation.h"
#include "game/level/ResultsScreen.h"
#include "game/vehicle/DriveCamera.h"
#include "game/vehicle/PlayerChaseCamera.h"
#include "tests/game/level/AutopilotFixture.h"

namespace hh::test {
namespace {

class LevelManagerTest : public LevelScene {
  protected:
    void Click(const std::string& path) {
        GameObject* button = Find(path);
        ASSERT_NE(button, nullptr) << path;
        std::string why;
        ASSERT_TRUE(ClickObject(*button, &why)) << why;
        Frame();  // the click's work runs at the start of the next frame
    }
    std::string TimeShown() { return Manager().timeRemaning->text; }
    bool Active(const std::string& path) {
        GameObject* o = Find(path);
        return o && o->activeInHierarchy();
    }
};

TEST(LevelTimeText, SpaceWholeSecondsCutTowardZeroAndSec) {
    const std::pair<float, const char*> cases[] = {
        {85.0f, " 85 Sec"}, {45.8f, " 45 Sec"}, {119.99f, " 119 Sec"},  {0.9f, " 0 Sec"},
        {-0.4f, " 0 Sec"},  {-1.5f, " -1 Sec"}, {3600.0f, " 3600 Sec"}, {NAN, " 0 Sec"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(LevelManager::TimeText(seconds), text) << seconds;
}

TEST_F(LevelManagerTest, WaitsBehindTheObjectiveWithTheClockStill) {
    Load("Level1");
    LevelManager& m = Manager();
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    EXPECT_TRUE(Active("Canvas/Objective"));
    EXPECT_FALSE(Active("Canvas/Controls"));
    EXPECT_TRUE(Active("Canvas/TimeBar"));
    EXPECT_TRUE(m.modcheck);
    EXPECT_EQ(TimeShown(), " 85 Sec");
    EXPECT_EQ(m.totalpoints->text, "/" + std::to_string(m.scoress));
    EXPECT_EQ(m.scoress, 110);  // the level's points target
    // The chosen truck (index 0 unless the car selection changed it) is the only one in play.
    EXPECT_EQ(m.Loader.get(), Find("Truck"));
    EXPECT_TRUE(Find("Truck")->activeSelf());
    EXPECT_FALSE(Find("Hauler")->activeSelf());
    EXPECT_FALSE(Find("Pickup")->activeSelf());

    Seconds(5);
    EXPECT_FLOAT_EQ(m.mytime, 85.0f);
    Click("Canvas/Objective/OkButton");
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_FALSE(Active("Canvas/Objective"));
    EXPECT_TRUE(Active("Canvas/Controls"));
    Seconds(2);
    EXPECT_NEAR(m.mytime, 83.0f, 0.05f);
    EXPECT_EQ(TimeShown(), " 82 Sec");
}

// The HUD's points and seconds follow the manager's numbers, and a text written over from elsewhere shows
// the number again at the next frame.
TEST_F(LevelManagerTest, TheHudShowsThePointsAndSecondsAsTheyChange) {
    Load("Level1");
    Click("Canvas/Objective/OkButton");
    LevelManager& m = Manager();
    m.pointget = 40;
    m.mytime = 12.5f;
    Frame();
    EXPECT_EQ(m.scoreshow->text, "40");
    EXPECT_EQ(TimeShown(), " 12 Sec");
    m.scoreshow->text = "overwritten";
    m.timeRemaning->text = "overwritten";
    Frame();
    EXPECT_EQ(m.scoreshow->text, "40");
    EXPECT_EQ(TimeShown(), " 12 Sec");
    m.pointget = 50;
    m.mytime = 11.99f;
    Frame();
    EXPECT_EQ(m.scoreshow->text, "50");
    EXPECT_EQ(TimeShown(), " 11 Sec");
}

TEST_F(LevelManagerTest, PauseStopsTheClockMutesAndHidesTheControls) {
    Load("Level1");
    Click("Canvas/Objective/OkButton");
    Seconds(1);
    Click("Canvas/PauseButton");
    LevelManager& m = Manager();
    const float before = m.mytime;
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    EXPECT_TRUE(Active("Canvas/PauseMenu"));
    EXPECT_FALSE(Active("Canvas/Controls"));
    EXPECT_TRUE(m.GetComponent<AudioSource>()->mute);
    Seconds(3);
    EXPECT_FLOAT_EQ(m.mytime, before);
    Click("Canvas/PauseMenu/ResumeButton");
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_FALSE(Active("Canvas/PauseMenu"));
    EXPECT_TRUE(Active("Canvas/Controls"));
    EXPECT_FALSE(m.GetComponent<AudioSource>()->mute);
    Seconds(1);
    EXPECT_LT(m.mytime, before - 0.9f);
}

TEST_F(LevelManagerTest, CameraButtonStepsTheDrivingCamerasViews) {
    Load("Level1");
    Click("Canvas/Objective/OkButton");
    auto* rig = Find("OutSideCamera")->GetComponent<DriveCamera>();
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(Manager().smoothFollowScript.get(), nullptr);
    const CameraMode views[] = {CameraMode::FPS, CameraMode::WHEEL, CameraMode::FIXED, CameraMode::TPS};
    for (CameraMode view : views) {
        Click("Canvas/CameraButton");
        EXPECT_EQ(rig->cameraMode, view);
    }
    EXPECT_EQ(Manager().cameraPosition, 1);  // the follow camera's views are not stepped
    EXPECT_EQ(rig->FollowedVehicle(), Manager().Loader.get());
}

TEST_F(LevelManagerTest, WithAFollowCameraTheButtonCyclesItsThreeViewsFromViewOne) {
    Load("Level1");
    Click("Canvas/Objective/OkButton");
    GameObject* outside = rt->CreateObject("FollowCamera");
    auto* follow = outside->AddComponent<PlayerChaseCamera>();
    follow->distance = 9.0f;
    Manager().OutSideCamera = outside;
    Manager().smoothFollowScript = follow;
    const std::pair<float, float> views[] = {{6, 3.5f}, {0, 10}, {9, 4}, {6, 3.5f}};
    for (const auto& [distance, height] : views) {
        Click("Canvas/CameraButton");
        EXPECT_FLOAT_EQ(follow->distance, distance);
        EXPECT_FLOAT_EQ(follow->height, height);
    }
}

TEST_F(LevelManagerTest, TimeUpStoresItsOutcomeAndShowsItsPanel) {
    PlayerPrefs::SetInt("TotalEarning", 300);
    Load("Level1");
    Click("Canvas/Objective/OkButton");
    Manager().mytime = 0.5f;
    Seconds(1);
    EXPECT_EQ(PlayerPrefs::GetString("GameOver"), "TimeUp");
    EXPECT_EQ(PlayerPrefs::GetInt("Earning"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("Time"), 0);
    EXPECT_TRUE(Active("Results"));
    EXPECT_TRUE(Active("Results/Card/TimeUp"));
    EXPECT_FALSE(Active("Results/Card/LevelComplete"));
    EXPECT_FALSE(Manager().GetComponent<AudioSource>()->enabled());
    Seconds(1);
    EXPECT_EQ(PlayerPrefs::GetInt("TotalEarning"), 300);  // banked once, with nothing earned
}

TEST_F(LevelManagerTest, CompletionStoresTheWholeSecondsLeft) {
    Load("Level1");
    Click("Canvas/Objective/OkButton");
    Manager().mytime = 45.8f;
    Manager().LevelComplete();
    EXPECT_EQ(PlayerPrefs::GetString("GameOver"), "LevelComplete");
    EXPECT_EQ(PlayerPrefs::GetInt("Earning"), 150);
    EXPECT_EQ(PlayerPrefs::GetInt("Time"), 45);
    EXPECT_TRUE(Active("Results/Card/LevelComplete"));
}

// A run ends one way: the clock running out behind the crash panel, or a truck driven on into the bay after a
// crash, must not turn the crash into a time-up or a completion.
TEST_F(LevelManagerTest, TheFirstOutcomeStands) {
    Load("Level1");
    Click("Canvas/Objective/OkButton");
    TruckRouteEvents::instance->GameOver();
    EXPECT_EQ(PlayerPrefs::GetString("GameOver"), "Crash");
    Manager().mytime = -1.0f;
    Seconds(1);
    Manager().LevelComplete();
    EXPECT_EQ(PlayerPrefs::GetString("GameOver"), "Crash");
    EXPECT_EQ(PlayerPrefs::GetInt("Earning"), 0);
    EXPECT_TRUE(Active("Results/Card/Crash"));
    EXPECT_FALSE(Active("Results/Card/TimeUp"));
    EXPECT_FALSE(Active("Results/Card/LevelComplete"));
}

TEST_F(LevelManagerTest, SelectedVehicleOutsideTheListDrivesTheFirstWithOneLine) {
    struct Case {
        int selected;
        const char* truck;
        size_t lines;
    };
    for (const Case& c :
         {Case{1, "Hauler", 0}, Case{2, "Pickup", 0}, Case{3, "Truck", 1}, Case{-1, "Truck", 1}}) {
        SCOPED_TRACE(c.selected);
        CarSelectScreen::vehicleIndex = c.selected;
        LogCapture log;
        Load("Level1");
        EXPECT_EQ(Manager().Loader.get(), Find(c.truck));
        EXPECT_TRUE(Find(c.truck)->activeSelf());
        EXPECT_EQ(log.Count("is not in CarsList"), c.lines);
    }
    CarSelectScreen::vehicleIndex = 0;
}

// The follow camera takes the manager's chosen truck as its target before its first frame, whichever of the
// two starts first.
TEST_F(LevelManagerTest, TheDrivingCameraChasesTheChosenTruck) {
    for (int selected : {0, 2}) {
        SCOPED_TRACE(selected);
        CarSelectScreen::vehicleIndex = selected;
        Load("Level1");
        Frame();  // the truck comes into play and hands itself to the camera
        EXPECT_EQ(DriveCamera::instance->FollowedVehicle(),
                  Manager().CarsList[static_cast<size_t>(selected)].get());
    }
    CarSelectScreen::vehicleIndex = 0;
}

TEST_F(LevelManagerTest, RestartReloadsTheSameLevelBehindTheLoadingBar) {
    Load("Level1");
    Click("Canvas/Objective/OkButton");
    Seconds(3);
    GameObject* oldTruck = Find("Truck");
    Click("Canvas/PauseButton");
    Click("Canvas/PauseMenu/RestartButton");
    EXPECT_TRUE(Active("Canvas/Loading"));
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    ASSERT_TRUE(RunUntil([&] { return Find("Truck") != oldTruck; }, 5));
    Frame();
    EXPECT_EQ(rt->activeScene().name(), "Level1");
    EXPECT_EQ(Time::TimeScale(), 0.0f);  // the new run waits behind its objective again
    EXPECT_TRUE(Active("Canvas/Objective"));
    EXPECT_FLOAT_EQ(Manager().mytime, 85.0f);
}

// Started straight into its scene (--scene Level3), a level still knows which it is: the results screen's
// restart and next and the rating prompt after level 3 all go by "Level".
TEST_F(LevelManagerTest, ALevelSceneStoresItsOwnNumber) {
    struct Case {
        int stored;  // 0: never set
        const char* scene;
        int expected;
    };
    const Case cases[] = {{0, "Level3", 3}, {9, "Level3", 3}, {3, "Level3", 3}, {-4, "Level12", 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        if (c.stored) PlayerPrefs::SetInt("Level", c.stored);
        Load(c.scene);
        EXPECT_EQ(PlayerPrefs::GetInt("Level"), c.expected);
    }
    EXPECT_EQ(LevelManager::LevelNumberOf("Level15"), 15);
    for (const char* notALevel : {"Level", "Level0", "Level07", "Level16", "Game Over", "Level3b", "Levels2"})
        EXPECT_EQ(LevelManager::LevelNumberOf(notALevel), 0) << notALevel;
}

}  // namespace
}  // namespace hh::test
