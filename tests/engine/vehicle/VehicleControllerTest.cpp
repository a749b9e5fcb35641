// The truck on a flat road: standing, accelerating, braking, steering, the input switch, the game's full
// brake, the crane hold, triggers under the wheels, and the same inputs giving the same drive twice.
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "tests/engine/vehicle/TruckFixture.h"

namespace hh::test {
namespace {

using VehicleControllerTest = TruckScene;

float Heading(const Truck& t) {
    Vec3 f = t.root->transform().forward();
    return std::atan2(f.x, f.z) * Mathf::kRad2Deg;  // 0 along +z, positive toward +x (right)
}

TEST_F(VehicleControllerTest, StandsOnFourWheelsAtRest) {
    Truck t = Spawn();
    Seconds(2.0f);
    EXPECT_EQ(t.controller->WheelCount(), 4);
    EXPECT_EQ(t.controller->GroundedWheelCount(), 4);
    EXPECT_NEAR(Kmh(t), 0.0f, 0.1f);
    // Sagged some 8 cm on its springs, the chassis rails (0.6 m up) well clear of the road.
    float y = t.root->transform().position().y;
    EXPECT_LT(y, -0.04f);
    EXPECT_GT(y, -0.15f);
    EXPECT_GT(t.root->transform().up().y, 0.999f);
    EXPECT_EQ(t.body->mass, 3000.0f);  // the controller's mass reaches the body
}

// A truck that has not had a physics step yet (a level opens paused behind its objective) shows its wheels
// where they hang at rest, touching nothing.
TEST_F(VehicleControllerTest, WheelsHangAtRestBeforeTheFirstStep) {
    Time::SetTimeScale(0.0f);
    Truck t = BuildTruck(rt(), {0, 0.2f, 0}, 0.0f);
    Vec3 rest[4];
    for (int i = 0; i < 4; ++i) rest[i] = t.wheels[i]->transform().localPosition();
    Step(3);
    Time::SetTimeScale(1.0f);
    EXPECT_EQ(t.controller->GroundedWheelCount(), 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_LT((t.wheels[i]->transform().localPosition() - rest[i]).Magnitude(), 1e-4f) << "wheel " << i;
}

TEST_F(VehicleControllerTest, FullThrottleReachesItsTopSpeedAndFullBrakeStopsIt) {
    Truck t = Spawn();
    Hold(Key::Up, true);
    float zeroTo50 = -1.0f;
    for (int i = 0; i < 1500 && Kmh(t) < 74.0f; ++i) {  // at most 30 s
        Step();
        if (zeroTo50 < 0 && Kmh(t) >= 50.0f) zeroTo50 = (i + 1) * kStep;
    }
    Seconds(5.0f);
    float top = Kmh(t);
    std::printf("truck: 0-50 km/h %.2f s, top speed %.1f km/h\n", zeroTo50, top);
    EXPECT_GT(zeroTo50, 3.0f);  // heavy...
    EXPECT_LT(zeroTo50, 8.0f);  // ...but fun
    EXPECT_GT(top, 65.0f);
    EXPECT_LT(top, 80.0f);
    EXPECT_LT(std::fabs(t.root->transform().position().x), 0.5f);  // runs straight

    Hold(Key::Up, false);
    Hold(Key::Down, true);  // the brake pedal
    float from = t.root->transform().position().z;
    float startKmh = Kmh(t);
    float stopTime = 0.0f;
    for (int i = 0; i < 500 && Kmh(t) > 0.2f; ++i) {
        Step();
        stopTime += kStep;
    }
    float distance = t.root->transform().position().z - from;
    std::printf("truck: stopped after %.2f s\n", stopTime);
    std::printf("truck: full brake from %.1f km/h stops in %.1f m\n", startKmh, distance);
    EXPECT_LT(distance, 45.0f);
    EXPECT_GT(distance, 15.0f);
    // Held at a stop the pedal turns into reverse, up to the reverse limit.
    Seconds(6.0f);
    EXPECT_LT(Kmh(t), -10.0f);
    EXPECT_GT(Kmh(t), -19.0f);
    EXPECT_GT(t.root->transform().up().y, 0.99f);
}

TEST_F(VehicleControllerTest, GameBrakeStopsTheTruckEvenWithTheThrottleHeld) {
    Truck t = Spawn();
    Hold(Key::W, true);
    Seconds(6.0f);
    ASSERT_GT(Kmh(t), 40.0f);
    t.controller->brakeInput = 1.0f;  // the finish line's full brake
    Seconds(6.0f);
    EXPECT_NEAR(Kmh(t), 0.0f, 0.5f);
    EXPECT_EQ(t.controller->appliedEngineForce(), 0.0f);
    EXPECT_EQ(t.controller->appliedBrake(), 1.0f);
}

TEST_F(VehicleControllerTest, InputSwitchOffAppliesNoPlayerInput) {
    Truck t = Spawn();
    t.controller->driveInput = false;
    Hold(Key::Up, true);
    Hold(Key::Right, true);
    TouchControls::SetPressed(TouchControl::Accelerate, true);
    Seconds(3.0f);
    TouchControls::ReleaseAll();
    EXPECT_LT(std::fabs(Kmh(t)), 0.5f);
    EXPECT_LT(Vec3::Distance(t.root->transform().position(), {0, t.root->transform().position().y, 0}), 0.1f);
    EXPECT_EQ(t.controller->steerAngle(), 0.0f);
    // Back on, the same keys drive it.
    t.controller->driveInput = true;
    Seconds(2.0f);
    EXPECT_GT(Kmh(t), 5.0f);
}

TEST_F(VehicleControllerTest, SteeringTurnsItAndNarrowsWithSpeed) {
    Truck t = Spawn();
    Hold(Key::Up, true);
    Hold(Key::Right, true);
    Seconds(0.5f);
    float slowLock = t.controller->steerAngle();
    Seconds(4.0f);
    EXPECT_GT(Heading(t), 30.0f);  // turned right
    EXPECT_GT(t.root->transform().position().x, 1.0f);
    Hold(Key::Right, false);
    Hold(Key::Left, true);
    Seconds(8.0f);
    float fastLock = -t.controller->steerAngle();
    EXPECT_GT(Kmh(t), 30.0f);
    EXPECT_GT(slowLock, 25.0f);
    EXPECT_LT(fastLock, slowLock - 8.0f);
    // Full lock at speed doesn't roll the truck over.
    EXPECT_GT(t.root->transform().up().y, 0.9f);
    EXPECT_EQ(t.controller->GroundedWheelCount(), 4);
}

TEST_F(VehicleControllerTest, WheelsVisiblySpinAndSteer) {
    Truck t = Spawn();
    Quat restRear = t.wheels[2]->transform().localRotation();
    Hold(Key::Up, true);
    Hold(Key::Left, true);
    Seconds(1.0f);
    Vec3 frontAxle = t.wheels[0]->transform().localRotation() * Vec3::Right();
    Vec3 rearAxle = t.wheels[2]->transform().localRotation() * Vec3::Right();
    EXPECT_GT(frontAxle.z, 0.3f);  // turned left: its axle's right end swings forward
    EXPECT_NEAR(rearAxle.z, 0.0f, 1e-3f);
    EXPECT_GT(Quat::Angle(restRear, t.wheels[2]->transform().localRotation()), 1.0f);  // rolling
    // The front of a tyre rolling forward goes down.
    Hold(Key::Left, false);
    Seconds(0.3f);
    Quat a = t.wheels[2]->transform().localRotation();
    Step();
    Vec3 front0 = a * Vec3::Forward();
    Vec3 front1 = t.wheels[2]->transform().localRotation() * Vec3::Forward();
    EXPECT_GT(Vec3::Dot(Vec3::Cross(front0, front1), Vec3::Right()), 0.01f);
}

TEST_F(VehicleControllerTest, DisabledAndKinematicWhileTheCraneLoads) {
    Truck t = Spawn();
    Hold(Key::Up, true);
    t.controller->SetEnabled(false);
    t.body->isKinematic = true;
    Vec3 held = t.root->transform().position();
    Seconds(3.0f);
    EXPECT_EQ(t.root->transform().position(), held);
    t.controller->SetEnabled(true);
    t.body->isKinematic = false;
    Seconds(2.0f);
    EXPECT_GT(Kmh(t), 5.0f);
    EXPECT_EQ(t.controller->GroundedWheelCount(), 4);
}

TEST_F(VehicleControllerTest, TriggerVolumesUnderTheWheelsAreNotGround) {
    // A parking zone: a flat trigger lying on the road.
    GameObject* zone = rt().CreateObject("EndPoint");
    zone->transform().SetPosition({0, 0.05f, 0});
    auto* box = zone->AddComponent<BoxCollider>();
    box->size = {8, 0.1f, 12};
    box->isTrigger = true;
    Truck t = Spawn({0, 0.2f, -2});
    Seconds(1.0f);
    EXPECT_LT(t.root->transform().position().y, 0.35f);
    EXPECT_EQ(t.controller->GroundedWheelCount(), 4);
}

TEST_F(VehicleControllerTest, MissingPiecesAreReportedAndSurvived) {
    LogCapture log;
    GameObject* cart = rt().CreateObject("Cart");
    cart->AddComponent<VehicleController>();
    Truck t = BuildTruck(rt(), {10, 0.2f, 0});
    t.controller->wheels[1].wheel = nullptr;
    Seconds(1.0f);
    EXPECT_EQ(log.Count("VehicleController on 'Cart' needs a Rigidbody"), 1u);
    EXPECT_EQ(log.Count("wheel 1 names no object"), 1u);
    EXPECT_EQ(t.controller->WheelCount(), 3);
    // Removing a wheel object later leaves the vehicle running.
    rt().Destroy(t.wheels[0]);
    Hold(Key::Up, true);
    Seconds(1.0f);
    EXPECT_GT(Kmh(t), 1.0f);
}

// Drives a scripted lap: throttle, a right turn, a brake, a left turn.
Vec3 ScriptedDrive(Quat& rotation) {
    HeadlessRuntime h;
    PhysicsWorld::Of(h.rt());
    auto* input = h.rt().AddService(std::make_unique<InputService>());
    GameObject* road = h.rt().CreateObject("Road");
    road->transform().SetPosition({0, -0.5f, 0});
    road->AddComponent<BoxCollider>()->size = {400, 1, 400};
    Truck t = BuildTruck(h.rt(), {0, 0.2f, 0}, 15.0f);
    const struct {
        Key key;
        bool down;
        int frame;
    } script[] = {{Key::Up, true, 30},     {Key::Right, true, 150},  {Key::Right, false, 260},
                  {Key::Space, true, 300}, {Key::Space, false, 340}, {Key::Left, true, 360},
                  {Key::Left, false, 480}, {Key::Up, false, 560}};
    for (int f = 0; f < 600; ++f) {
        for (const auto& s : script)
            if (s.frame == f) input->InjectKey(s.key, s.down);
        h.Frame(0.02f);
    }
    rotation = t.root->transform().rotation();
    return t.root->transform().position();
}

TEST(VehicleDeterminismTest, SameInputsGiveTheSameFinalPose) {
    TouchControls::ReleaseAll();
    Quat r1, r2;
    Vec3 p1 = ScriptedDrive(r1);
    Vec3 p2 = ScriptedDrive(r2);
    EXPECT_GT(p1.Magnitude(), 20.0f);  // it did go somewhere
    EXPECT_EQ(p1, p2);
    EXPECT_EQ(r1, r2);
}

}  // namespace
}  // namespace hh::test
