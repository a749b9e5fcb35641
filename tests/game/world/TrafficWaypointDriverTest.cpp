// The traffic driver's numbers: speed build-up and cap, slowing to a stop, the three look-ahead rays, signal
// triggers and the looped waypoint index.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/world/TrafficTyreRotate.h"
#include "game/world/TrafficWaypointDriver.h"
#include "tests/support/HeadlessRuntime.h"

namespace hh::test {
namespace {

class TrafficTest : public ::testing::Test {
  protected:
    TrafficTest() { PhysicsWorld::Of(h.rt()); }

    // A traffic car as the levels build it: kinematic body, one trigger box, the driver.
    TrafficWaypointDriver* Car(Vec3 at, float yaw = 0.0f) {
        GameObject* car = h.rt().CreateObject("Car");
        car->tag = "Traffic";
        car->transform().SetPosition(at);
        car->transform().SetRotation(Quat::Euler(0, yaw, 0));
        car->AddComponent<Rigidbody>()->isKinematic = true;
        auto* box = car->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = {1.8f, 1.4f, 4.0f};
        return car->AddComponent<TrafficWaypointDriver>();
    }
    GameObject* Box(const char* name, const char* tag, Vec3 at, Vec3 size, bool trigger = false) {
        GameObject* o = h.rt().CreateObject(name);
        o->tag = tag;
        o->transform().SetPosition(at);
        auto* box = o->AddComponent<BoxCollider>();
        box->size = size;
        box->isTrigger = trigger;
        return o;
    }
    GameObject* Point(Vec3 at) {
        GameObject* o = h.rt().CreateObject("Waypoint");
        o->transform().SetPosition(at);
        return o;
    }
    void Frames(int n) { h.Frames(n); }

    HeadlessRuntime h;
};

TEST_F(TrafficTest, SpeedBuildsByAccelSquaredAndIsCappedAfterTheMove) {
    TrafficWaypointDriver* car = Car({0, 0, 0});
    std::vector<float> speeds;
    std::vector<float> moved;
    float lastZ = 0.0f;
    for (int frame = 1; frame <= 17; ++frame) {
        Frames(1);
        speeds.push_back(car->currentSpeed());
        float z = car->transform().position().z;
        moved.push_back(z - lastZ);
        lastZ = z;
    }
    const float dt = HeadlessRuntime::kStep;
    EXPECT_NEAR(speeds[0], 0.64f, 1e-5f);
    EXPECT_NEAR(moved[0], 0.64f * dt, 1e-6f);
    EXPECT_NEAR(speeds[14], 9.6f, 1e-4f);        // frame 15: not there yet
    EXPECT_FLOAT_EQ(speeds[15], 10.0f);          // frame 16: capped...
    EXPECT_NEAR(moved[15], 10.24f * dt, 1e-5f);  // ...after moving at the uncapped speed
    // At the limit every frame still adds accel squared before it moves, so the car cruises at 10.64 m/s
    // while reading 10 between frames.
    EXPECT_FLOAT_EQ(speeds[16], 10.0f);
    EXPECT_NEAR(moved[16], 10.64f * dt, 1e-5f);
    EXPECT_EQ(car->functionState(), 0);
}

TEST_F(TrafficTest, SlowsFromTheLimitToAStopInTwentyTwoFramesThenDrivesAgain) {
    TrafficWaypointDriver* car = Car({0, 0, 0});
    Frames(16);
    ASSERT_FLOAT_EQ(car->currentSpeed(), 10.0f);
    // A truck stopped 6 m ahead, across all three rays.
    Vec3 ahead = car->transform().position() + Vec3{0, 0.5f, 6.0f};
    GameObject* truck = Box("Truck", "Truck", ahead, {4, 2, 1});
    Physics::SyncTransforms();
    int frames = 0;
    while (car->currentSpeed() > 0.0f && frames < 100) {
        Frames(1);
        ++frames;
        if (car->currentSpeed() > 0.0f) {
            EXPECT_EQ(car->functionState(), 1);
        }
    }
    EXPECT_EQ(frames, 22);
    EXPECT_EQ(car->functionState(), 0);
    truck->SetActive(false);
    Frames(1);
    EXPECT_NEAR(car->currentSpeed(), 0.64f, 1e-5f);
}

// Only the third ray decides whether slowing lasts: a "Truck" or "Hardle" seen by any ray slows the car only
// while the third ray (the one offset by -0.6 in x) hits something too.
TEST_F(TrafficTest, ThirdRayRule) {
    struct Obstacle {
        const char* tag;
        float x;             // centre across the road, relative to the car
        float width = 0.3f;  // thin enough for one ray only
    };
    struct Case {
        const char* what;
        std::vector<Obstacle> boxes;  // 5 m ahead
        bool slows;
    };
    const std::vector<Case> cases = {
        {"truck seen by the first ray only", {{"Truck", 0.6f}}, false},
        {"hurdle seen by the second ray only", {{"Hardle", 0.0f}}, false},
        {"truck on the first ray, anything on the third", {{"Truck", 0.6f}, {"Untagged", -0.6f}}, true},
        {"truck seen by the third ray", {{"Truck", -0.6f}}, true},
        {"hurdle across all rays", {{"Hardle", 0.0f, 4.0f}}, true},
        {"untagged wall across all rays", {{"Untagged", 0.0f, 4.0f}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessRuntime local;
        PhysicsWorld::Of(local.rt());
        GameObject* carObject = local.rt().CreateObject("Car");
        auto* car = carObject->AddComponent<TrafficWaypointDriver>();
        for (const Obstacle& o : c.boxes) {
            GameObject* box = local.rt().CreateObject(o.tag);
            box->tag = o.tag;
            box->transform().SetPosition({o.x, 0.5f, 5.0f});
            box->AddComponent<BoxCollider>()->size = {o.width, 2, 0.5f};
        }
        Physics::SyncTransforms();
        local.Frames(10);
        // Unhindered, ten frames make 6.4 m/s; a car that keeps slowing never gets going.
        if (c.slows) {
            EXPECT_LT(car->currentSpeed(), 1.0f);
        } else {
            EXPECT_NEAR(car->currentSpeed(), 6.4f, 1e-4f);
        }
    }
}

TEST_F(TrafficTest, RayOffsetsStayInWorldAxesWhenTheCarTurns) {
    // Heading along +x, the three rays start one behind the other on the car's line: a truck 0.6 m to the
    // car's side is missed by all of them, though a ray offset in the car's own axes would have seen it.
    TrafficWaypointDriver* car = Car({0, 0, 0}, 90.0f);
    car->smoothRotation = false;
    GameObject* side = Box("Truck", "Truck", {5, 0.5f, -0.6f}, {0.5f, 2, 0.3f});
    (void)side;
    Physics::SyncTransforms();
    Frames(5);
    EXPECT_EQ(car->functionState(), 0);
    EXPECT_NEAR(car->currentSpeed(), 0.64f * 5, 1e-4f);
}

TEST_F(TrafficTest, SignalsAdvanceTheLoopedRouteWithoutSlowingAnOpenRoad) {
    TrafficWaypointDriver* car = Car({0, 0, 0});
    car->smoothRotation = false;  // straight through three signals in a row
    GameObject* a = Point({0, 0, 100});
    GameObject* b = Point({50, 0, 100});
    GameObject* c = Point({50, 0, 0});
    car->waypoints = {a, b, c};
    for (float z : {10.0f, 20.0f, 30.0f}) Box("Signal", "signal", {0, 0.5f, z}, {6, 2, 0.5f}, true);
    Frames(1);
    EXPECT_EQ(car->waypoint(), a);

    std::vector<int> pointers;
    int lastPointer = 0;
    float lastSpeed = 0.0f;
    for (int i = 0; i < 400 && car->transform().position().z < 35.0f; ++i) {
        Frames(1);
        // An open road: a signal's slow state never lasts into a frame's move.
        EXPECT_GE(car->currentSpeed(), lastSpeed);
        lastSpeed = car->currentSpeed();
        if (car->WPindexPointer() != lastPointer) {
            lastPointer = car->WPindexPointer();
            pointers.push_back(lastPointer);
            // The waypoint steered to follows the index at the end of the same frame.
            EXPECT_EQ(car->waypoint(), car->waypoints[static_cast<size_t>(lastPointer)].get());
        }
    }
    EXPECT_EQ(pointers, (std::vector<int>{1, 2, 0}));  // the third signal wraps to the first waypoint
    EXPECT_FLOAT_EQ(car->currentSpeed(), 10.0f);
}

TEST_F(TrafficTest, TurnsTowardTheWaypointFromTheSecondFrame) {
    TrafficWaypointDriver* car = Car({0, 0, 0});
    car->waypoints = {Point({100, 0, 0})};
    Frames(1);
    EXPECT_NEAR(car->transform().eulerAngles().y, 0.0f, 1e-4f);  // no waypoint known yet
    Frames(1);
    // Spherical blend by rotationDamping x dt = 0.1 of the way from 0 to 90 degrees.
    EXPECT_NEAR(car->transform().eulerAngles().y, 9.0f, 0.05f);

    TrafficWaypointDriver* rigid = Car({0, 0, 50});
    rigid->smoothRotation = false;
    rigid->waypoints = {Point({100, 0, 50})};
    Frames(30);
    EXPECT_NEAR(rigid->transform().eulerAngles().y, 0.0f, 1e-4f);
}

TEST_F(TrafficTest, NoRouteDrivesStraightWithOneLine) {
    LogCapture log;
    TrafficWaypointDriver* car = Car({0, 0, 0});
    Frames(20);
    EXPECT_EQ(log.Count("no waypoints"), 1u);
    EXPECT_GT(car->transform().position().z, 1.0f);
    EXPECT_NEAR(car->transform().position().x, 0.0f, 1e-5f);
}

TEST_F(TrafficTest, TyresTurnTenDegreesAFrame) {
    GameObject* tyre = h.rt().CreateObject("Tyre");
    tyre->AddComponent<TrafficTyreRotate>();
    Frames(3);
    EXPECT_NEAR(tyre->transform().localEulerAngles().x, 30.0f, 1e-3f);
}

}  // namespace
}  // namespace hh::test
