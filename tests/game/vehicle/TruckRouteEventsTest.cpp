// The truck's route events on a real level: checkpoints, stars, parking, the crane loading at the mid point
// and the crashes. The truck is carried along the level's driving line (placed a little further each frame,
// at rest), so every contact comes from the physics as it would in play, from all of the truck's colliders.
#include <cmath>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshFilter.h"
#include "engine/ui/UiImage.h"
#include "engine/vehicle/VehicleController.h"
#include "game/level/EndPointCheck.h"
#include "game/level/ResultsScreen.h"
#include "tests/game/level/RouteDriveFixture.h"

namespace hh::test {
namespace {

class RouteEvents : public RouteDrive {
  protected:
    void SetUp() override { Start(); }

    float GateDistance(int n) { return DistanceOf("Route/Gate" + std::to_string(n)); }
    float Gauge() { return Manager().parkingimage->fillAmount(); }
    bool GaugeShown() { return Manager().parkingimage->gameObject().activeSelf(); }
};

TEST_F(RouteEvents, GatesCountOnceEachLightTheNextAndNeverMoveTheTruck) {
    LogCapture log;
    GameObject* bay = Manager().finishoint.get();
    const int gates = static_cast<int>(Manager().checkpoints.size());
    ASSERT_EQ(gates, 3);
    EXPECT_TRUE(Find("Route/Gate1")->activeSelf());
    EXPECT_FALSE(Find("Route/Gate2")->activeSelf());
    float s = 10;
    for (int n = 1; n <= gates; ++n) {
        const float at = GateDistance(n);
        Carry(s, at - 6);
        EXPECT_EQ(events->count, n - 1);
        // Through the gate at 72 km/h, fast enough for the chassis and the cab to reach the gate in the same
        // physics step, watching for any jump of the truck.
        for (float x = at - 6; x < at + 6; x += 20.0f * kStep) {
            Put(x);
            const Vec3 before = truck->transform().position();
            Frame();
            EXPECT_LT(Vec3::Distance(truck->transform().position(), before), 0.05f) << "gate " << n;
        }
        s = at + 6;
        EXPECT_EQ(events->count, n) << "gate " << n;
        EXPECT_FALSE(Find("Route/Gate" + std::to_string(n))->activeSelf());
        if (n < gates) {
            EXPECT_TRUE(Find("Route/Gate" + std::to_string(n + 1))->activeSelf());
        }
        EXPECT_EQ(bay->activeSelf(), n == gates);
    }
    EXPECT_EQ(log.Count("Checkpoint1"), 1u);
    EXPECT_EQ(log.Count("Checkpoint2"), 1u);
    EXPECT_EQ(log.Count("Checkpoint3"), 1u);
}

TEST_F(RouteEvents, AStarScoresTwentyOnceAndShowsItsBonusForASecond) {
    GameObject* star = Find("Route/Star1");
    ASSERT_NE(star, nullptr);
    const float at = DistanceOf(*star);
    Carry(at - 14, at - 7);  // the truck's front reaches 3.4 m ahead of its origin
    EXPECT_EQ(Manager().pointget, 0);
    float s = at - 7;
    while (Manager().pointget == 0 && s < at + 4) {
        Put(s += 8.0f * kStep);
        Frame();
    }
    EXPECT_EQ(Manager().pointget, 20);
    const double caught = rt->time().time;
    EXPECT_EQ(star->tag, "Untagged");
    EXPECT_FALSE(star->GetComponent<Rigidbody>()->isKinematic);
    GameObject* bonus = Find("Canvas/StarBonus");
    EXPECT_TRUE(bonus->activeSelf());
    RunUntil([&] { return rt->time().time - caught >= 0.95; }, 2);
    EXPECT_TRUE(bonus->activeSelf());
    Seconds(0.1);
    EXPECT_FALSE(bonus->activeSelf());
    Carry(s, at + 4);
    Carry(at + 4, at - 4);  // back through where it was
    EXPECT_EQ(Manager().pointget, 20);
}

TEST_F(RouteEvents, ParkingFillsOncePerStepAndStartsAgainAfterLeaving) {
    Manager().finishoint->SetActive(true);   // as after the last gate,
    Manager().pointget = Manager().scoress;  // with the points the bay asks for
    const float bay = pilot->length();
    Carry(bay - 25, bay - 12);
    EXPECT_FALSE(GaugeShown());
    Carry(bay - 12, bay, 12.0f);
    EXPECT_TRUE(GaugeShown());
    const float arrived = Gauge();
    Seconds(2.0);
    // 0.3 a second, however many of the truck's colliders are inside.
    EXPECT_NEAR(Gauge() - arrived, 0.6f, 0.011f);
    Carry(bay, bay - 20, 12.0f);
    EXPECT_FALSE(GaugeShown());
    EXPECT_FLOAT_EQ(Gauge(), 0.0f);
    Carry(bay - 20, bay - 12, 12.0f);
    EXPECT_FLOAT_EQ(Gauge(), 0.0f);
    Carry(bay - 12, bay, 12.0f);
    EXPECT_LT(Gauge(), 0.25f);  // from 0 again
    ASSERT_TRUE(RunUntil([&] { return !Manager().finishoint->activeSelf(); }, 4));
    EXPECT_FALSE(GaugeShown());
    EXPECT_FLOAT_EQ(Gauge(), 0.0f);
    // The full gauge hands over to the truck's end-point check, which completes the level 2 s later.
    EXPECT_TRUE(truck->GetComponent<EndPointCheck>()->parking());
    EXPECT_EQ(PlayerPrefs::GetString("GameOver"), "");
    Seconds(1.9);
    EXPECT_FALSE(Manager().outcomeDecided());
    Seconds(0.2);
    EXPECT_EQ(PlayerPrefs::GetString("GameOver"), "LevelComplete");
    EXPECT_EQ(Time::TimeScale(), 0.0f);
}

TEST_F(RouteEvents, TheCraneLoadsForTwentyFiveSecondsWithTheTruckHeldAndTheClockStill) {
    const float stop = pilot->midpointDistance;
    Carry(stop - 30, stop - 2, 6.0f);
    EXPECT_FALSE(events->loading());
    float s = stop - 2;
    while (!events->loading() && s < stop + 4) {
        Put(s += 3.0f * kStep);
        Frame();
    }
    ASSERT_TRUE(events->loading());
    const double start = rt->time().time;
    const float clock = Manager().mytime;
    auto* controller = truck->GetComponent<VehicleController>();
    EXPECT_FALSE(controller->enabled());
    EXPECT_TRUE(body->isKinematic);
    EXPECT_FALSE(Manager().modcheck);
    EXPECT_FALSE(Find("Route/MidPoint")->activeSelf());

    auto until = [&](double t) { RunUntil([&] { return rt->time().time - start >= t; }, 40); };
    until(0.9);
    EXPECT_TRUE(Find("Canvas/Controls")->activeSelf());
    until(1.1);
    EXPECT_FALSE(Find("Canvas/Controls")->activeSelf());
    EXPECT_TRUE(Find("Route/Crane Rig/SideCamera")->activeSelf());
    EXPECT_FALSE(Find("OutSideCamera")->activeSelf());
    EXPECT_FALSE(Find("Route/YardMarker")->activeSelf());
    until(21.9);
    EXPECT_FALSE(events->vehicleLuggage->activeSelf());
    until(22.1);
    EXPECT_TRUE(events->vehicleLuggage->activeSelf());
    EXPECT_TRUE(Find("OutSideCamera")->activeSelf());
    EXPECT_FALSE(Find("Route/Crane Rig/SideCamera")->activeSelf());
    EXPECT_FALSE(controller->enabled());
    until(24.9);
    EXPECT_TRUE(events->loading());
    EXPECT_FLOAT_EQ(Manager().mytime, clock);  // the clock stood still the whole time
    until(25.1);
    EXPECT_FALSE(events->loading());
    EXPECT_TRUE(controller->enabled());
    EXPECT_FALSE(body->isKinematic);
    EXPECT_TRUE(Manager().modcheck);
    EXPECT_TRUE(Find("Canvas/Controls")->activeSelf());
    EXPECT_LT(Manager().mytime, clock);
}

TEST_F(RouteEvents, SeaTrafficAndHillsEndTheRunAsACrash) {
    struct Case {
        const char* what;
        std::function<Vec3()> where;
    };
    const std::vector<Case> cases = {
        // Over the water, just past the quay, where a truck driven off the edge falls.
        {"sea",
         [this] {
             return Vec3{Find("World/Sea")->transform().position().x - 395, -2.5f,
                         truck->transform().position().z};
         }},
        {"traffic", [this] { return Find("Traffic/Car1")->transform().position(); }},
        // Half sunk into the top of a hill, the body against its surface (a mound collides as its surface).
        {"hill",
         [this] {
             GameObject* hill = Find("World/Hill");
             const float top = hill->GetComponent<MeshFilter>()->GetMesh().bounds.max().y *
                               hill->transform().lossyScale().y;
             return hill->transform().position() + Vec3{0, top - 1.2f, 0};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load("Level1");
        Manager().objectiveok();
        Frame();
        truck = Manager().Loader.get();
        body = truck->GetComponent<Rigidbody>();
        LogCapture log;
        truck->transform().SetPosition(c.where());
        body->Halt();
        Frames(3);
        EXPECT_GE(log.Count("GameOver"), 1u);
        EXPECT_EQ(PlayerPrefs::GetString("GameOver"), "Crash");
        EXPECT_EQ(PlayerPrefs::GetInt("Earning"), 0);
        EXPECT_EQ(PlayerPrefs::GetInt("Time"), 0);
        EXPECT_TRUE(Find("Results/Card/Crash")->activeInHierarchy());
        EXPECT_FALSE(Manager().bgMusic->enabled());
        PlayerPrefs::SetString("GameOver", "");
    }
}

}  // namespace
}  // namespace hh::test
