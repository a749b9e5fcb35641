// What the package tells the driving camera, the trackside camera's tracking and zoom, the hood anchor's
// sway, and the package's components in the registry.
#include <nlohmann/json.hpp>

#include "engine/data/ComponentRegistry.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/vehicle/TracksideCamera.h"
#include "engine/vehicle/VehicleCameraSettings.h"
#include "engine/vehicle/VehicleComponents.h"
#include "tests/engine/vehicle/TruckFixture.h"

namespace hh::test {
namespace {

class DriveCameraLinkTest : public TruckScene {
  protected:
    DriveCameraLinkTest() { probe = rt().CreateObject("CameraRig")->AddComponent<CameraProbe>(); }
    CameraProbe* probe = nullptr;
};

TEST_F(DriveCameraLinkTest, PlayerVehicleReportsSpawnButtonKeyAndCollisions) {
    Truck t = Spawn();
    EXPECT_EQ(probe->spawned, 1);
    EXPECT_EQ(probe->followed, t.root);

    t.controller->ChangeCamera();  // the on-screen camera button
    EXPECT_EQ(probe->buttons, 1);
    Hold(Key::C, true);
    Step(3);  // held down for three frames: one press
    Hold(Key::C, false);
    Step(1);
    EXPECT_EQ(probe->buttons, 2);
    input->InjectGamepadButton(IDriveCamera::kChangeCameraButton, true);  // the gamepad's camera button
    Step(2);
    input->InjectGamepadButton(IDriveCamera::kChangeCameraButton, false);
    Step(1);
    EXPECT_EQ(probe->buttons, 3);
    t.controller->EnterVehicle();
    EXPECT_EQ(probe->entered, 1);

    // Into a wall at speed.
    GameObject* wall = rt().CreateObject("Wall");
    wall->transform().SetPosition({0, 1.5f, 30});
    wall->AddComponent<BoxCollider>()->size = {20, 3, 1};
    int before = probe->collisions;
    Hold(Key::Up, true);
    Seconds(6.0f);
    EXPECT_GT(probe->collisions, before);
    EXPECT_LT(probe->strongestImpact.z, -5.0f);  // the wall came at the truck
}

TEST_F(DriveCameraLinkTest, OtherVehiclesLeaveTheCameraAlone) {
    Truck player = Spawn();
    Truck ai = BuildTruck(rt(), {8, 0.2f, 0});
    ai.controller->aiControlled = true;
    Truck parked = BuildTruck(rt(), {-8, 0.2f, 0});
    Seconds(1.0f);
    EXPECT_EQ(probe->spawned, 2);  // the player and the parked player-type truck, never the AI one
    probe->followed = player.root;
    probe->buttons = 0;
    Hold(Key::C, true);
    Step(1);
    EXPECT_EQ(probe->buttons, 1);  // only the followed vehicle answers the key
    // A collision of a vehicle the camera doesn't follow is not reported.
    int before = probe->collisions;
    parked.root->transform().SetPosition({-8, 3, 0});
    Seconds(2.0f);
    EXPECT_EQ(probe->collisions, before);
}

TEST_F(DriveCameraLinkTest, TracksideCameraFollowsAndZoomsWhileItMayTrack) {
    Truck t = Spawn();
    GameObject* post = rt().CreateObject("FixedCamera");
    auto* trackside = post->AddComponent<TracksideCamera>();
    trackside->currentVehicle = t.root;
    Step(5);
    EXPECT_EQ(probe->fovWrites, 0);  // not allowed to track yet

    trackside->canTrackNow = true;
    Step(1);
    Vec3 placed = post->transform().position();
    EXPECT_GT(placed.z, 20.0f);  // ahead of the truck, beside its path, above the road
    EXPECT_GT(std::fabs(placed.x), 5.0f);
    EXPECT_NEAR(placed.y, trackside->postHeight, 0.01f);
    float farFov = probe->targetFov;
    EXPECT_GE(farFov, trackside->minFieldOfView);

    Hold(Key::Up, true);
    Seconds(3.0f);  // coming closer: zooms out
    EXPECT_GT(probe->targetFov, farFov);
    EXPECT_LE(probe->targetFov, trackside->maxFieldOfView);
    Vec3 toTruck = (t.root->transform().position() + Vec3::Up() - post->transform().position()).Normalized();
    EXPECT_GT(Vec3::Dot(post->transform().forward(), toTruck), 0.999f);
    Seconds(6.0f);  // passed and gone more than once: the post keeps moving on ahead
    EXPECT_GT(post->transform().position().z, 60.0f);
    EXPECT_LE(Vec3::Distance(post->transform().position(), t.root->transform().position()),
              trackside->maxDistance + 2.0f);

    int writes = probe->fovWrites;
    trackside->canTrackNow = false;
    Step(5);
    EXPECT_EQ(probe->fovWrites, writes);
}

TEST_F(DriveCameraLinkTest, TracksideCameraStandsAtTheListedPostsAheadOfTheVehicle) {
    Truck t = Spawn();
    auto* trackside = rt().CreateObject("FixedCamera")->AddComponent<TracksideCamera>();
    std::vector<Vec3> marks;
    for (int i = 0; i < 6; ++i) {
        GameObject* m = rt().CreateObject("Post");
        marks.push_back({i % 2 ? -9.0f : 9.0f, 3.0f, 35.0f + 40.0f * static_cast<float>(i)});
        m->transform().SetPosition(marks.back());
        trackside->posts.push_back(m);
    }
    trackside->currentVehicle = t.root;
    trackside->canTrackNow = true;
    Step(1);
    EXPECT_EQ(trackside->transform().position(), marks[0]);  // 35 m ahead: the one nearest 30 m
    Hold(Key::Up, true);
    int onListed = 0, frames = 0;
    for (int i = 0; i < 500; ++i, ++frames) {  // ten seconds of driving past them
        Step(1);
        for (Vec3 m : marks) onListed += trackside->transform().position() == m;
    }
    EXPECT_EQ(onListed, frames);  // never a made-up post while a listed one is in reach
    EXPECT_NE(trackside->transform().position(), marks[0]);
}

TEST_F(DriveCameraLinkTest, HoodAnchorSwaysUnderBrakingAndSettles) {
    Truck t = Spawn();
    Transform* hood = t.mounts->hood();
    ASSERT_NE(hood, nullptr);
    ASSERT_NE(t.mounts->wheel(), nullptr);
    const Vec3 rest{0, 2.3f, 3.1f};  // where the truck's template puts it
    Hold(Key::Up, true);
    Seconds(6.0f);
    Hold(Key::Up, false);
    Hold(Key::Space, true);
    Seconds(0.5f);
    EXPECT_GT(hood->localPosition().z, rest.z + 0.01f);  // thrown forward by the braking
    EXPECT_LE(t.mounts->shakeOffset().Magnitude(), t.mounts->maxShake + 1e-5f);
    t.mounts->SettleShake();
    EXPECT_EQ(hood->localPosition(), rest);
}

TEST(DrivingComponentsTest, RegisteredWithTheirSceneFields) {
    ComponentRegistry registry;
    RegisterPhysicsComponents(registry);
    RegisterVehicleComponents(registry);
    for (const char* name :
         {"Rigidbody", "BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider",
          "VehicleController", "VehicleCameraMounts", "VehicleCameraSettings", "TracksideCamera"})
        EXPECT_NE(registry.Find(name), nullptr) << name;
    const TypeInfo* box = registry.Find("BoxCollider")->info;
    EXPECT_NE(box->FindField("isTrigger"), nullptr);  // from the collider base
    EXPECT_NE(box->FindField("size"), nullptr);
    const TypeInfo* vc = registry.Find("VehicleController")->info;
    for (const char* f : {"wheels", "driveInput", "brakeInput", "topSpeed", "frictionSlip"})
        EXPECT_NE(vc->FindField(f), nullptr) << f;
    EXPECT_NE(vc->FindOperation("ChangeCamera"), nullptr);

    // A wheel list and a brake written the way a scene file writes them.
    HeadlessRuntime h;
    GameObject* truck = h.rt().CreateObject("Truck");
    GameObject* wheel = h.rt().CreateObject("WheelFL", truck);
    (void)wheel;
    auto* c = truck->AddComponent<VehicleController>();
    EXPECT_TRUE(registry.SetFieldValue(*c, "brakeInput", 1.0));
    EXPECT_EQ(c->brakeInput, 1.0f);
    EXPECT_TRUE(registry.SetFieldValue(
        *c, "wheels",
        nlohmann::json::array({{{"wheel", "#Truck/WheelFL"}, {"steer", true}, {"radius", 0.45}}})));
    ASSERT_EQ(c->wheels.size(), 1u);
    EXPECT_EQ(c->wheels[0].wheel.get(), wheel);
    EXPECT_TRUE(c->wheels[0].steer);
}

}  // namespace
}  // namespace hh::test
