/*
 * Tests queue key changes with Hold and then advance simulated time with Step or Seconds; a key
 * drives nothing until a frame runs. The runtime, physics world and input service are new for each
 * test. Touch controls are shared static state, so the constructor releases them before anything
 * else.
 */
#pragma once
// A headless scene with a flat road for the truck of TruckBuilder.h, driven by injected keys.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/Runtime.h"
#include "engine/input/InputService.h"
#include "engine/input/TouchControls.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/IDriveCamera.h"
#include "engine/vehicle/VehicleCameraMounts.h"
#include "engine/vehicle/VehicleController.h"
#include "tests/engine/vehicle/TruckBuilder.h"
#include "tests/support/HeadlessRuntime.h"

namespace hh::test {

class TruckScene : public ::testing::Test {
  protected:
    static constexpr float kStep = 0.02f;

    TruckScene() {
        TouchControls::ReleaseAll();
        world = &PhysicsWorld::Of(h.rt());
        input = h.rt().AddService(std::make_unique<InputService>());
        GameObject* road = h.rt().CreateObject("Road");
        road->transform().SetPosition({0, -0.5f, 0});
        // The box is 1 thick and centred at y -0.5, which puts the road surface at y 0.
        road->AddComponent<BoxCollider>()->size = {400, 1, 2000};
    }

    Runtime& rt() { return h.rt(); }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) h.Frame(kStep);
    }
    // Rounding keeps a quotient just under a whole number from losing a frame; 0.5 s gives 25.
    void Seconds(float s) { Step(static_cast<int>(std::lround(s / kStep))); }
    void Hold(Key key, bool down) { input->InjectKey(key, down); }
    // Builds the truck and lets it settle on its suspension.
    Truck Spawn(Vec3 at = {0, 0.2f, 0}, float yaw = 0.0f) {
        Truck t = BuildTruck(rt(), at, yaw);
        Seconds(1.0f);
        return t;
    }
    float Kmh(const Truck& t) const { return t.controller->speed(); }

    HeadlessRuntime h;
    PhysicsWorld* world = nullptr;
    InputService* input = nullptr;
};

}  // namespace hh::test
