#pragma once
// The player's truck built in code the way content/templates/truck.json lays it out (the controller's
// defaults are the truck's tuning), and a stand-in for the driving camera. Shared by the vehicle tests and
// the benchmarks; no test framework needed.
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/IDriveCamera.h"
#include "engine/vehicle/VehicleCameraMounts.h"
#include "engine/vehicle/VehicleController.h"

namespace hh::test {

// Stands in for the game's driving camera and writes down what the package tells it.
class CameraProbe : public Component, public IDriveCamera {
    HH_COMPONENT(CameraProbe)
  public:
    GameObject* followed = nullptr;
    int spawned = 0, entered = 0, buttons = 0, collisions = 0;
    float targetFov = 0.0f;
    int fovWrites = 0;
    Vec3 strongestImpact;  // relative velocity of the hardest hit reported

    void OnVehicleSpawned(GameObject& v) override {
        ++spawned;
        followed = &v;
    }
    void OnVehicleEntered(GameObject& v) override {
        ++entered;
        followed = &v;
    }
    void OnCameraButton() override { ++buttons; }
    void OnPlayerCollision(const Collision& c) override {
        ++collisions;
        if (c.relativeVelocity.Magnitude() > strongestImpact.Magnitude())
            strongestImpact = c.relativeVelocity;
    }
    GameObject* FollowedVehicle() const override { return followed; }
    void SetTargetFieldOfView(float deg) override {
        targetFov = deg;
        ++fovWrites;
    }
};

struct Truck {
    GameObject* root = nullptr;
    Rigidbody* body = nullptr;
    VehicleController* controller = nullptr;
    VehicleCameraMounts* mounts = nullptr;
    GameObject* wheels[4] = {};  // front left, front right, rear left, rear right
};

// Chassis rails, cab and bed as box colliders, four wheels with a visual child each, hood and wheel anchors.
inline Truck BuildTruck(Runtime& rt, Vec3 position, float yaw = 0.0f) {
    Truck t;
    t.root = rt.CreateObject("Truck");
    t.root->tag = "Player";
    t.root->transform().SetPositionAndRotation(position, Quat::Euler(0, yaw, 0));
    t.body = t.root->AddComponent<Rigidbody>();
    auto part = [&](const char* name, Vec3 at, Vec3 size) {
        GameObject* o = rt.CreateObject(name, t.root);
        o->transform().SetLocalPosition(at);
        o->AddComponent<BoxCollider>()->size = size;
        return o;
    };
    part("Chassis", {0, 0.8f, 0}, {2.2f, 0.4f, 6.4f});
    part("Cab", {0, 1.9f, 2.0f}, {2.3f, 1.8f, 2.0f});
    part("Bed", {0, 1.45f, -1.3f}, {2.4f, 0.9f, 3.6f});
    const char* names[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    const Vec3 at[4] = {
        {-1.05f, 0.5f, 2.1f}, {1.05f, 0.5f, 2.1f}, {-1.05f, 0.5f, -1.9f}, {1.05f, 0.5f, -1.9f}};
    t.controller = t.root->AddComponent<VehicleController>();
    for (int i = 0; i < 4; ++i) {
        t.wheels[i] = rt.CreateObject(names[i], t.root);
        t.wheels[i]->transform().SetLocalPosition(at[i]);
        GameObject* tyre = rt.CreateObject("Tyre", t.wheels[i]);
        tyre->transform().SetLocalRotation(Quat::Euler(0, 0, 90));
        VehicleWheel w;
        w.wheel = t.wheels[i];
        w.steer = i < 2;
        w.drive = true;
        w.radius = 0.5f;
        t.controller->wheels.push_back(w);
    }
    GameObject* hood = rt.CreateObject("HoodCamera", t.root);
    hood->transform().SetLocalPosition({0, 2.3f, 3.1f});
    GameObject* wheelCam = rt.CreateObject("WheelCamera", t.root);
    wheelCam->transform().SetLocalPosition({1.4f, 0.6f, 1.2f});
    t.mounts = t.root->AddComponent<VehicleCameraMounts>();
    t.mounts->hoodMount = hood;
    t.mounts->wheelMount = wheelCam;
    return t;
}

}  // namespace hh::test
