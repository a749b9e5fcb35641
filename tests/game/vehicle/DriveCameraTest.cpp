// The driving camera's views on headless scenes built in code: the chase view's field of view, reverse swing,
// roll and hit shake; the side views; the hood, wheel and trackside mounts; the view cycle; and the rig
// taking on the player's truck through the driving package.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/vehicle/TracksideCamera.h"
#include "engine/vehicle/VehicleCameraMounts.h"
#include "engine/vehicle/VehicleCameraSettings.h"
#include "game/vehicle/DriveCamera.h"
#include "tests/engine/vehicle/TruckFixture.h"
#include "tests/support/HeadlessRuntime.h"

namespace hh {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class DriveCameraTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetEcho(false);
        h.AddScene("Yard", [](Runtime&, Scene&) {});
        h.Load("Yard");
        PhysicsWorld::Of(h.rt()).SetGravity({});
        truck = h.rt().CreateObject("Truck");
        body = truck->AddComponent<Rigidbody>();
        hood = h.rt().CreateObject("HoodCamera", truck);
        hood->transform().SetLocalPosition({0, 2.3f, 3.1f});
        wheel = h.rt().CreateObject("WheelCamera", truck);
        wheel->transform().SetLocalPosition({1.4f, 0.6f, 1.2f});
        mounts = truck->AddComponent<VehicleCameraMounts>();
        mounts->hoodMount = hood;
        mounts->wheelMount = wheel;
        post = h.rt().CreateObject("TracksideCamera")->AddComponent<TracksideCamera>();

        GameObject* rig = h.rt().CreateObject("Rig");
        pivot = h.rt().CreateObject("Pivot", rig);
        camera = pivot->AddComponent<Camera>();
        drive = rig->AddComponent<DriveCamera>();
        drive->pivot = pivot;
        drive->SetPlayerCar(truck);
    }

    // Frames of 1/60 s with the truck moving at `local` m/s in its own axes.
    void Move(Vec3 local, float seconds) {
        const int n = static_cast<int>(std::lround(seconds / kFrame));
        for (int i = 0; i < n; ++i) {
            body->SetVelocity(truck->transform().rotation() * local);
            h.Frame(kFrame);
        }
    }
    static Vec3 Kmh(float forward) { return {0, 0, forward / 3.6f}; }
    float RigYaw() const { return drive->transform().eulerAngles().y; }
    float RigRoll() const { return Mathf::DeltaAngle(0.0f, drive->transform().eulerAngles().z); }
    // The rig's position in the truck's axes.
    Vec3 RigFromTruck() const {
        return truck->transform().InverseTransformPoint(drive->transform().position());
    }
    static Collision Hit(Vec3 relativeVelocity, Vec3 normal) {
        Collision c;
        c.relativeVelocity = relativeVelocity;
        c.contacts.push_back(ContactPoint{{0, 1, 3}, normal});
        return c;
    }

    test::HeadlessRuntime h;
    GameObject* truck = nullptr;
    Rigidbody* body = nullptr;
    GameObject* hood = nullptr;
    GameObject* wheel = nullptr;
    VehicleCameraMounts* mounts = nullptr;
    TracksideCamera* post = nullptr;
    GameObject* pivot = nullptr;
    Camera* camera = nullptr;
    DriveCamera* drive = nullptr;
};

TEST_F(DriveCameraTest, ChaseFieldOfViewWidensWithSpeed) {
    struct Case {
        float kmh;
        float fov;
    };
    // minimumFOV + 5 at a standstill, maximumFOV + 5 from 150 km/h on, in between along the way.
    for (Case c : {Case{0, 60}, Case{75, 67.5f}, Case{150, 75}, Case{220, 75}}) {
        Move(Kmh(c.kmh), 4.0f);
        EXPECT_NEAR(camera->fieldOfView, c.fov, 0.05f) << c.kmh << " km/h";
        EXPECT_NEAR(drive->speedKmh(), c.kmh, 0.01f);
    }
}

TEST_F(DriveCameraTest, ReversingFasterThanTenKmhSwingsTheViewRound) {
    Move(Kmh(-9.5f), 20.0f);
    EXPECT_NEAR(Mathf::DeltaAngle(RigYaw(), 0.0f), 0.0f, 1.0f) << "slow reversing keeps the view behind";
    EXPECT_LT(RigFromTruck().z, 0.0f);

    Move(Kmh(-15.0f), 20.0f);
    EXPECT_NEAR(Mathf::DeltaAngle(RigYaw(), 180.0f), 0.0f, 5.0f) << "the view faces the truck's front";
    EXPECT_GT(RigFromTruck().z, 0.0f);
}

TEST_F(DriveCameraTest, SlidingRollsTheViewUpToTenDegrees) {
    struct Case {
        float lateral;  // m/s to the truck's right
        float roll;     // degrees as applied
    };
    for (Case c : {Case{0.5f, 0}, Case{-0.9f, 0}, Case{2.0f, -0.6f}, Case{-2.0f, 0.6f}, Case{45.0f, -10.0f},
                   Case{-45.0f, 10.0f}}) {
        Move({c.lateral, 0, 0}, 0.1f);
        EXPECT_NEAR(RigRoll(), c.roll, 0.01f) << c.lateral << " m/s sideways";
    }
    EXPECT_NEAR(drive->tiltAngle(), 13.5f, 0.01f);  // the target is beyond what is applied
}

TEST_F(DriveCameraTest, HitsAcrossTheRigShakeItAndHitsAlongItsUpAxisDoNot) {
    Move({}, 2.0f);
    const float fov = camera->fieldOfView;
    const float target = drive->targetFieldOfView;

    drive->OnPlayerCollision(Hit({0, 60, 0}, drive->transform().up()));
    EXPECT_EQ(drive->collisionOffset(), Vec3::Zero());
    EXPECT_EQ(drive->shakePhase(), 0.0f);
    EXPECT_EQ(drive->targetFieldOfView, target);

    drive->OnPlayerCollision(Hit({0, 0, 4}, {0, 0, 1}));  // under the threshold
    EXPECT_EQ(drive->shakePhase(), 0.0f);
    drive->OnPlayerCollision(Collision{});  // no contact point
    EXPECT_EQ(drive->shakePhase(), 0.0f);

    drive->OnPlayerCollision(Hit({0, 0, -60}, {0, 0, 1}));
    EXPECT_EQ(drive->shakePhase(), 10.0f);
    EXPECT_NEAR(drive->targetFieldOfView, fov - 15.0f, 1e-4f);
    EXPECT_GT(drive->collisionOffset().Magnitude(), 1.0f);
    Move({}, 0.2f);
    EXPECT_GT(pivot->transform().localPosition().Magnitude(), 0.1f);  // the pivot takes the kick
    EXPECT_LT(drive->shakePhase(), 10.0f);                            // and the wobble runs down
    Move({}, 3.0f);
    EXPECT_LT(pivot->transform().localPosition().Magnitude(), 0.01f);
    EXPECT_LE(drive->shakePhase(), 0.0f);

    drive->ChangeCamera();  // only the chase view shakes
    Move({}, 0.1f);
    const float phase = drive->shakePhase();
    drive->OnPlayerCollision(Hit({0, 0, -60}, {0, 0, 1}));
    EXPECT_EQ(drive->shakePhase(), phase);
}

TEST_F(DriveCameraTest, TheCycleGoesChaseHoodWheelTracksideAndBack) {
    Move(Kmh(20), 1.0f);
    drive->ChangeCamera();
    Move(Kmh(20), 1.5f);
    EXPECT_EQ(drive->cameraMode, CameraMode::FPS);
    EXPECT_EQ(drive->transform().parent(), &hood->transform());
    EXPECT_NEAR(Vec3::Distance(drive->transform().position(), hood->transform().position()), 0.0f, 1e-3f);
    EXPECT_NEAR(camera->fieldOfView, 70.0f, 1.0f);

    drive->ChangeCamera();
    Move(Kmh(20), 0.5f);
    EXPECT_EQ(drive->cameraMode, CameraMode::WHEEL);
    EXPECT_EQ(drive->transform().parent(), &wheel->transform());

    drive->ChangeCamera();
    Move(Kmh(20), 0.5f);
    EXPECT_EQ(drive->cameraMode, CameraMode::FIXED);
    EXPECT_EQ(drive->transform().parent(), &post->transform());
    EXPECT_TRUE(post->canTrackNow);
    EXPECT_EQ(post->currentVehicle.get(), truck);
    EXPECT_GT(post->fieldOfView(), 0.0f);
    EXPECT_EQ(drive->targetFieldOfView, post->fieldOfView());  // the post zooms the rig

    drive->ChangeCamera();
    EXPECT_FALSE(post->canTrackNow);
    Move(Kmh(20), 0.5f);
    EXPECT_EQ(drive->cameraMode, CameraMode::TPS);
    EXPECT_EQ(drive->transform().parent(), nullptr);
    EXPECT_EQ(drive->cameraSwitchCount, 0);
}

TEST_F(DriveCameraTest, FromASideViewTheCycleGoesOnToTheHood) {
    drive->cameraMode = CameraMode::LeftSide;
    drive->cameraSwitchCount = 0;
    drive->ChangeCamera();
    EXPECT_EQ(drive->cameraMode, CameraMode::FPS);
}

TEST_F(DriveCameraTest, AViewWithoutItsAnchorIsSkipped) {
    mounts->wheelMount = nullptr;
    drive->GetPlayerCar();
    drive->cameraSwitchCount = 2;
    drive->cameraMode = CameraMode::WHEEL;
    Move({}, kFrame);
    EXPECT_EQ(drive->cameraMode, CameraMode::FIXED);

    drive->cameraMode = CameraMode::TPS;  // off the post (the rig sits on it) before the post goes
    Move({}, kFrame);
    h.rt().Destroy(&post->gameObject());
    Move({}, kFrame);  // the post goes at the end of this frame
    drive->GetPlayerCar();
    drive->cameraSwitchCount = 3;
    drive->cameraMode = CameraMode::FIXED;
    Move({}, kFrame);
    EXPECT_EQ(drive->cameraMode, CameraMode::TPS);
}

TEST_F(DriveCameraTest, SideViewsSitBehindLeftAndBehindRightAndKeepTheirDistance) {
    drive->cameraMode = CameraMode::LeftSide;  // rotationspeed 0: no quarter turn
    Move(Kmh(30), 6.0f);
    EXPECT_NEAR(Mathf::DeltaAngle(RigYaw(), 60.0f), 0.0f, 1.0f);
    EXPECT_LT(RigFromTruck().x, -5.0f);
    EXPECT_LT(RigFromTruck().z, -2.0f);
    EXPECT_EQ(drive->distance, 7.0f);
    EXPECT_EQ(drive->height, 3.1f);
    EXPECT_NEAR(RigRoll(), 0.0f, 1e-3f);

    drive->cameraMode = CameraMode::RightSide;
    Move(Kmh(30), 6.0f);
    EXPECT_GT(RigFromTruck().x, 5.0f);

    drive->cameraMode = CameraMode::TPS;  // the side distance stays until a truck's settings replace it
    Move(Kmh(30), 1.0f);
    EXPECT_EQ(drive->distance, 7.0f);
    EXPECT_EQ(drive->height, 3.1f);
    truck->AddComponent<VehicleCameraSettings>();
    drive->SetPlayerCar(truck);
    EXPECT_EQ(drive->distance, 12.0f);
    EXPECT_EQ(drive->height, 4.0f);
}

TEST_F(DriveCameraTest, ANewTruckBringsTheChaseViewBackButKeepsTheCycle) {
    drive->ChangeCamera();
    drive->ChangeCamera();
    Move({}, 0.1f);
    EXPECT_EQ(drive->cameraMode, CameraMode::WHEEL);
    drive->SetPlayerCar(truck);
    EXPECT_EQ(drive->cameraMode, CameraMode::TPS);
    EXPECT_EQ(drive->cameraSwitchCount, 2);
    drive->ChangeCamera();
    EXPECT_EQ(drive->cameraMode, CameraMode::FIXED);
    // The rig starts on the truck, pitched 10 degrees down in its frame.
    EXPECT_NEAR(Vec3::Distance(drive->transform().position(), truck->transform().position()), 0.0f, 1e-4f);
    EXPECT_NEAR(drive->transform().eulerAngles().x, 10.0f, 1e-3f);
}

// The rig in play: the package hands it the truck when it comes into play and passes on the C key.
class DriveCameraInPlayTest : public test::TruckScene {};

TEST_F(DriveCameraInPlayTest, FollowsThePlayersTruckAndChangesViewOnTheKey) {
    GameObject* rig = rt().CreateObject("Rig");
    GameObject* pivot = rt().CreateObject("Pivot", rig);
    pivot->AddComponent<Camera>();
    auto* drive = rig->AddComponent<DriveCamera>();
    drive->pivot = pivot;
    test::Truck t = Spawn();
    EXPECT_EQ(drive->FollowedVehicle(), t.root);
    Hold(Key::Up, true);
    Seconds(4.0f);
    Hold(Key::Up, false);
    const Vec3 behind = t.root->transform().InverseTransformPoint(rig->transform().position());
    EXPECT_LT(behind.z, -8.0f);
    EXPECT_GT(behind.y, 2.0f);
    Hold(Key::C, true);
    Step(1);
    Hold(Key::C, false);
    Step(1);
    EXPECT_EQ(drive->cameraMode, CameraMode::FPS);
    EXPECT_EQ(rig->transform().parent(), &t.mounts->hood()->gameObject().transform());
}

}  // namespace
}  // namespace hh
