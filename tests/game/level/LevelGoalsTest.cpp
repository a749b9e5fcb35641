// A level's goals on the real Level1, its truck carried through them by hand: balls that score once (with
// and without the hit sound), the closed dock that ends the level through "Game Over", the road that closes
// behind the truck, the guide arrow, the bay's points requirement and its 2 s finish, the pick-ups, the start
// tape, the tyre depot and the spawners. The scatterer's counts on a scene of its own.
#include <cmath>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "engine/vehicle/VehicleController.h"
#include "game/level/BallRelease.h"
#include "game/level/BayPointsNotice.h"
#include "game/level/EndPointCheck.h"
#include "game/level/GuideArrowAim.h"
#include "game/level/PropScatter.h"
#include "game/level/RouteMarkerCounter.h"
#include "game/level/SpinUntilStopped.h"
#include "game/level/VehicleScoring.h"
#include "tests/game/level/RouteDriveFixture.h"
#include "tests/support/HeadlessRuntime.h"

namespace hh::test {
namespace {

class LevelGoals : public RouteDrive {
  protected:
    void SetUp() override { Start(); }

    int Points() { return Manager().pointget; }
    AudioSource& HitSound() { return *truck->GetComponent<VehicleScoring>()->hitsound; }
    int CountNamed(const std::string& name) {
        int n = 0;
        rt->ForEachObject([&](GameObject& o) { n += o.activeInHierarchy() && o.name == name; });
        return n;
    }
    // Drives on from where the truck stands to `s`, at 8 m/s.
    void DriveTo(float s) {
        Carry(here, s);
        here = s;
    }
    // Drives on a frame at a time until the points move (or `s` is reached).
    void DriveUntilScored(float s) {
        const int before = Points();
        while (Points() == before && here < s) {
            here += 8.0f * kStep;
            Put(here);
            Frame();
        }
    }
    float here = 10;
};

TEST_F(LevelGoals, AFootballScoresTenOnceWithItsSoundAndRollsAway) {
    GameObject* ball = Find("Goals/Football1");
    ASSERT_NE(ball, nullptr);
    ASSERT_EQ(ball->tag, "Football");
    const float at = DistanceOf(*ball);
    here = at - 12;
    Put(here);
    Frame();
    const int before = Points();
    EXPECT_FALSE(HitSound().isPlaying());
    DriveUntilScored(at + 2);
    EXPECT_EQ(Points(), before + 10);
    EXPECT_TRUE(HitSound().isPlaying());
    DriveTo(at + 2);
    EXPECT_EQ(ball->tag, "Untagged");
    EXPECT_FALSE(ball->GetComponent<Rigidbody>()->isKinematic);
    EXPECT_TRUE(Find("Canvas/BallBonus")->activeSelf());
    Seconds(1.1);
    EXPECT_FALSE(Find("Canvas/BallBonus")->activeSelf());
    // Back through where it was and on again: the ball, wherever it rolled, counts no more.
    ball->transform().SetPosition(Line(at).first + Vec3{0, 0.1f, 0});
    DriveTo(at - 8);
    DriveTo(at + 2);
    EXPECT_EQ(Points(), before + 10);
}

TEST_F(LevelGoals, AnOtherballKnockedIntoScoresTenWithoutASound) {
    GameObject* ball = Find("Goals/Otherball1");
    ASSERT_NE(ball, nullptr);
    const float at = DistanceOf(*ball);
    here = at - 10;
    Put(here);
    Frame();
    const int before = Points();
    auto* ballBody = ball->GetComponent<Rigidbody>();
    ASSERT_FALSE(ballBody->isKinematic);
    DriveUntilScored(at + 3);
    EXPECT_EQ(Points(), before + 10);
    EXPECT_FALSE(HitSound().isPlaying());
    EXPECT_EQ(ball->tag, "Untagged");
    EXPECT_FALSE(ballBody->isKinematic);
    EXPECT_TRUE(Find("Canvas/BallBonus")->activeSelf());
}

TEST_F(LevelGoals, AClosedDockEndsTheLevelThroughGameOverWithTheKeysWrittenFirst) {
    LogCapture log;
    GameObject* dock = Find("World/ClosedDock");
    ASSERT_NE(dock, nullptr);
    ASSERT_EQ(dock->tag, "GameOver");
    // A completed level's keys are still in the store: the results would bank 150 if they were read first.
    PlayerPrefs::SetString("GameOver", "LevelComplete");
    PlayerPrefs::SetInt("Earning", 150);
    PlayerPrefs::SetInt("Time", 33);
    PlayerPrefs::SetInt("TotalEarning", 300);
    truck->transform().SetPosition(dock->transform().TransformPoint({-4, 0.8f, 0}));
    body->Halt();
    ASSERT_TRUE(RunUntil([&] { return rt->activeScene().name() == "Game Over"; }, 2));
    Frames(2);
    // Reported by the scoring and by the end-point check, from every collider: one crash.
    EXPECT_EQ(log.Count("okie"), 1u);
    EXPECT_EQ(PlayerPrefs::GetString("GameOver"), "Crash");
    EXPECT_EQ(PlayerPrefs::GetInt("Earning"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("Time"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("TotalEarning"), 300);
    ASSERT_NE(Find("Results/Card/Crash"), nullptr);
    EXPECT_TRUE(Find("Results/Card/Crash")->activeInHierarchy());
    EXPECT_FALSE(Find("Results/Card/LevelComplete")->activeInHierarchy());
}

TEST_F(LevelGoals, TheRoadClosesBehindTheTruckForEightSecondsOnEveryPass) {
    GameObject* closer = Find("Goals/RoadCloser1");
    ASSERT_NE(closer, nullptr);
    const float at = DistanceOf(*closer);
    auto* marker = closer->GetComponent<MeshRenderer>();
    ASSERT_TRUE(marker->enabled());
    here = at - 9;
    Put(here);
    Frame();
    EXPECT_EQ(CountNamed("RoadBlock1(Clone)"), 0);
    // Through the trigger at 8 m/s, to `to`; the time the block drops.
    auto pass = [&](float to) {
        const int before = CountNamed("RoadBlock1(Clone)");
        const float step = (to > here ? 8.0f : -8.0f) * kStep;
        double dropped = -1;
        for (; std::fabs(to - here) > std::fabs(step); here += step) {
            Put(here);
            Frame();
            if (dropped < 0 && CountNamed("RoadBlock1(Clone)") > before) dropped = rt->time().time;
        }
        return dropped;
    };
    const double first = pass(at + 8);  // all three of the truck's colliders go through: one entry
    ASSERT_GT(first, 0);
    EXPECT_FALSE(marker->enabled());
    EXPECT_EQ(CountNamed("RoadBlock1(Clone)"), 1);
    const double second = pass(at - 9);  // and back: the second entry
    ASSERT_GT(second, 0);
    EXPECT_EQ(CountNamed("RoadBlock1(Clone)"), 2);
    EXPECT_LT(second - first, 8.0);
    RunUntil([&] { return rt->time().time - first >= 7.9; }, 10);
    EXPECT_EQ(CountNamed("RoadBlock1(Clone)"), 2);
    RunUntil([&] { return rt->time().time - first >= 8.1; }, 10);
    EXPECT_EQ(CountNamed("RoadBlock1(Clone)"), 1);
    RunUntil([&] { return rt->time().time - second >= 8.1; }, 10);
    EXPECT_EQ(CountNamed("RoadBlock1(Clone)"), 0);
    EXPECT_FALSE(marker->enabled());
    EXPECT_FALSE(Find("Goals/RoadBlock1")->activeSelf());  // the template waits on
}

TEST_F(LevelGoals, TheArrowPointsAtTheFirstGateThenAtTheBay) {
    GameObject* arrow = Find("Truck/GuideArrow/Arrow");
    ASSERT_NE(arrow, nullptr);
    ASSERT_TRUE(arrow->activeInHierarchy());
    auto pointsAt = [&](const GameObject& target) {
        Frame();
        const Vec3 to = (target.transform().position() - arrow->transform().position()).Normalized();
        return Vec3::Dot(arrow->transform().forward(), to);
    };
    Seconds(1);  // the rig settles in front of the truck
    EXPECT_EQ(GuideArrowAim::NextTarget(), Manager().checkpoints[0].get());
    EXPECT_GT(pointsAt(*Manager().checkpoints[0]), 0.999f);
    events->count = static_cast<int>(Manager().checkpoints.size());
    Manager().finishoint->SetActive(true);
    EXPECT_GT(pointsAt(*Manager().finishoint), 0.999f);
    // More gates passed than the chain lists: it stays on the bay.
    ++events->count;
    EXPECT_GT(pointsAt(*Manager().finishoint), 0.999f);
    // It rides in front of the truck, over the road.
    const Vec3 local = truck->transform().InverseTransformPoint(arrow->transform().position());
    EXPECT_GT(local.z, 5.0f);
    EXPECT_GT(local.y, 2.0f);
}

// The bay with the points the HUD asks for, one ball short, and exactly enough: short ends the level through
// "Game Over" ("nai score hoi"); equal parks, and the level completes 2 s after the gauge is full.
TEST_F(LevelGoals, TheBayTakesATruckWithEqualPointsAndFinishesTwoSecondsAfterTheGauge) {
    Manager().finishoint->SetActive(true);
    const float bay = pilot->length();
    Manager().pointget = Manager().scoress - 10;
    Carry(bay - 25, bay - 14);
    Frame();
    ASSERT_TRUE(Find("Canvas/BayNotice")->activeSelf());
    EXPECT_EQ(Find("Canvas/BayNotice/Text")->GetComponent<Text>()->text,
              BayPointsNotice::Line(Manager().scoress - 10, Manager().scoress));
    Manager().pointget = Manager().scoress;
    Frame();
    EXPECT_FALSE(Find("Canvas/BayNotice")->activeSelf());

    LogCapture log;
    Carry(bay - 14, bay, 6.0f);
    EXPECT_EQ(log.Count("nai score hoi"), 0u);
    auto* check = truck->GetComponent<EndPointCheck>();
    ASSERT_TRUE(RunUntil([&] { return check->parking(); }, 6));
    const double parked = rt->time().time;
    EXPECT_FLOAT_EQ(truck->GetComponent<VehicleController>()->brakeInput, 1.0f);
    EXPECT_FALSE(Find("Canvas/Controls")->activeSelf());
    EXPECT_FALSE(truck->transform().GetChild(0)->gameObject().activeSelf());  // the guide arrow
    EXPECT_EQ(truck->transform().GetChild(1)->gameObject().name, "BayView");
    EXPECT_TRUE(truck->transform().GetChild(1)->gameObject().activeSelf());
    EXPECT_EQ(Camera::Drawing(*rt)->gameObject().name, "BayView");
    RunUntil([&] { return rt->time().time - parked >= 1.95; }, 3);
    EXPECT_FALSE(Manager().outcomeDecided());
    RunUntil([&] { return rt->time().time - parked >= 2.05; }, 3);
    EXPECT_EQ(Manager().outcome(), "LevelComplete");
    EXPECT_EQ(PlayerPrefs::GetString("GameOver"), "LevelComplete");
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    EXPECT_EQ(log.Count("okie"), 0u);
}

TEST_F(LevelGoals, ATruckShortOfPointsEndsTheLevelAtTheBayThroughGameOver) {
    Manager().finishoint->SetActive(true);
    const float bay = pilot->length();
    Manager().pointget = Manager().scoress - 10;
    LogCapture log;
    // Step by step, and not a step further once the level has gone.
    for (float s = bay - 14; s < bay && log.Count("nai score hoi") == 0; s += 0.1f) {
        Put(s);
        Frame();
    }
    EXPECT_EQ(log.Count("nai score hoi"), 1u);
    EXPECT_EQ(PlayerPrefs::GetString("GameOver"), "Crash");
    EXPECT_EQ(PlayerPrefs::GetInt("Earning"), 0);
    EXPECT_EQ(rt->activeScene().name(), "Game Over");  // loaded at once
}

TEST_F(LevelGoals, PickUpsVanishBallsAreReleasedAndTheStartTapeCountsOnce) {
    LogCapture log;
    GameObject* item = Find("Goals/Item1");
    GameObject* loose = Find("Goals/LooseBall1");
    GameObject* tape = Find("Goals/StartTape");
    GameObject* marker = Find("Goals/RouteMarker1");
    ASSERT_TRUE(item && loose && tape && marker);
    here = 8;
    DriveTo(DistanceOf(*tape) + 8);
    EXPECT_FALSE(tape->activeSelf());
    EXPECT_EQ(log.Count("Trigger Entered"), 1u);
    EXPECT_EQ(PlayerPrefs::GetInt("NextTarget"), 1);

    const int markers = truck->GetComponent<RouteMarkerCounter>()->counter;
    DriveTo(DistanceOf(*marker) + 6);
    EXPECT_FALSE(marker->activeSelf());
    EXPECT_EQ(truck->GetComponent<RouteMarkerCounter>()->counter, markers + 1);
    DriveTo(DistanceOf(*item) + 4);
    EXPECT_FALSE(item->activeSelf());
    item->SetActive(true);  // brought back by the scene: it goes again at the next touch
    DriveTo(DistanceOf(*item) - 8);
    DriveTo(DistanceOf(*item) + 4);
    EXPECT_FALSE(item->activeSelf());

    // The loose balls stand on the verge: the truck has to leave the line to touch one.
    auto* ballBody = loose->GetComponent<Rigidbody>();
    ASSERT_TRUE(ballBody->isKinematic);
    const float at = DistanceOf(*loose);
    Carry(at - 8, at + 1, 6.0f, -3.2f);
    EXPECT_FALSE(ballBody->isKinematic);
    EXPECT_EQ(PlayerPrefs::GetInt("NextTarget"), 1);
}

TEST_F(LevelGoals, GatesPutABallDownAsTheyLightUpAndTheBayOpensItsArch) {
    // The first gate is lit from the start: its ball is on the road in front of it.
    EXPECT_EQ(CountNamed("GateBall(Clone)"), 1);
    GameObject* copy = Find("GateBall(Clone)");
    ASSERT_NE(copy, nullptr);
    EXPECT_LT(Vec3::Distance(copy->transform().position(), Find("Goals/GateBall")->transform().position()),
              1e-3f);
    Manager().checkpoints[1]->SetActive(true);
    EXPECT_EQ(CountNamed("GateBall(Clone)"), 2);

    ASSERT_TRUE(Find("Route/BayClosed")->activeInHierarchy());
    EXPECT_EQ(CountNamed("BayOpen(Clone)"), 0);
    Manager().finishoint->SetActive(true);
    EXPECT_EQ(CountNamed("BayOpen(Clone)"), 1);
    EXPECT_FALSE(Find("Route/BayClosed")->activeInHierarchy());
    Frame();
    EXPECT_EQ(Find("Route/BayClosed"), nullptr);  // removed at the end of the frame
}

TEST_F(LevelGoals, TheDepotTyreTurnsItsSpeedEachFrameUntilItsChock) {
    GameObject* tyre = Find("Goals/TyreDepot/RollingTyre");
    ASSERT_NE(tyre, nullptr);
    auto* spin = tyre->GetComponent<SpinUntilStopped>();
    ASSERT_EQ(spin->speed, 4);
    const Quat before = tyre->transform().localRotation();
    Frame();
    EXPECT_NEAR(Quat::Angle(before, tyre->transform().localRotation()), 4.0f, 0.01f);
    ASSERT_TRUE(RunUntil([&] { return spin->speed == 0; }, 8));
    EXPECT_GT(tyre->transform().localPosition().z, 9.5f);
    const Quat resting = tyre->transform().localRotation();
    Frames(10);
    EXPECT_LT(Quat::Angle(resting, tyre->transform().localRotation()), 1e-3f);
}

TEST_F(LevelGoals, ThePropYardScattersItsPropsOnePerFrameOnceTimeRuns) {
    auto* scatter = PropScatter::instance.get();
    ASSERT_NE(scatter, nullptr);
    const int props = scatter->maxprefab + 1;
    auto scattered = [&] {
        return CountNamed("Barrel(Clone)") + CountNamed("Cone(Clone)") + CountNamed("Crate(Clone)");
    };
    Frames(props + 2);
    EXPECT_EQ(scattered(), props);
    EXPECT_EQ(scatter->count, props);
}

// ------------------------------------------------------------------------------------------ on its own

// The scatterer with a box of its own: `maxprefab` 4 from 0 gives five; a count already past it gives one;
// while the game is paused only the first comes.
TEST(PropScatterCounts, MaxPrefabFourGivesFiveAndACountPastItGivesOne) {
    struct Case {
        int count, maxprefab;
        float timeScale;
        int expected;
    };
    for (const Case& c : {Case{0, 4, 1.0f, 5}, Case{7, 4, 1.0f, 1}, Case{0, 4, 0.0f, 1}}) {
        SCOPED_TRACE(std::to_string(c.count) + " of " + std::to_string(c.maxprefab));
        HeadlessRuntime h;
        LogCapture log;
        h.AddScene("Yard", [&](Runtime& rt, Scene&) {
            GameObject* barrel = rt.CreateObject("Barrel");
            barrel->SetActive(false);
            GameObject* box = rt.CreateObject("Box");
            box->transform().SetPosition({10, 4, -20});
            auto* s = box->AddComponent<PropScatter>();
            s->obj = {barrel};
            s->objectsize = {6, 2, 4};
            s->count = c.count;
            s->maxprefab = c.maxprefab;
            s->size = 6;
        });
        h.Load("Yard");
        h.rt().SetTimeScale(c.timeScale);
        h.Frames(12);
        std::vector<GameObject*> copies;
        h.rt().ForEachObject([&](GameObject& o) {
            if (o.name == "Barrel(Clone)") copies.push_back(&o);
        });
        EXPECT_EQ(static_cast<int>(copies.size()), c.expected);
        for (GameObject* o : copies) {
            const Vec3 p = o->transform().position();
            EXPECT_TRUE(o->activeSelf());
            EXPECT_LE(std::fabs(p.x - 10), 3.0f);
            EXPECT_LE(std::fabs(p.y - 4), 1.0f);
            EXPECT_LE(std::fabs(p.z + 20), 2.0f);
        }
        EXPECT_EQ(log.Count("size of planer6"), 1u);
        EXPECT_EQ(log.Count("its ok"), c.timeScale > 0 ? 1u : 0u);
    }
}

// `items` releases only the lower-case "football"; a body already loose stays so.
TEST(BallReleaseTags, OnlyTheLowerCaseFootballIsReleased) {
    HeadlessRuntime h;
    PhysicsWorld::Of(h.rt());
    h.AddScene("Yard", [](Runtime&, Scene&) {});
    h.Load("Yard");
    auto* release = h.rt().CreateObject("Truck")->AddComponent<BallRelease>();
    for (const char* tag : {"football", "Football", "Otherball"}) {
        SCOPED_TRACE(tag);
        GameObject* ball = h.rt().CreateObject("Ball");
        ball->tag = tag;
        auto* ballBody = ball->AddComponent<Rigidbody>();
        ballBody->isKinematic = true;
        auto* trigger = ball->AddComponent<SphereCollider>();
        trigger->isTrigger = true;
        release->OnTriggerEnter(*trigger);
        EXPECT_EQ(ballBody->isKinematic, std::string(tag) != "football");
        release->OnTriggerEnter(*trigger);
        EXPECT_EQ(ballBody->isKinematic, std::string(tag) != "football");
    }
}

}  // namespace
}  // namespace hh::test
