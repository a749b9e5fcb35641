// The trucks as their templates build them: they read clean and drive, each its own shape; bodies of fine
// panels that dent where the truck hits a wall and drive on; tyres that turn and steer with the wheels; the
// brake and reversing lights; the engine, tyre and hit sounds.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "engine/anim/AnimComponents.h"
#include "engine/audio/AudioComponents.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/UiComponents.h"
#include "engine/vehicle/VehicleComponents.h"
#include "game/level/LevelComponents.h"
#include "game/vehicle/CameraComponents.h"
#include "game/vehicle/RouteComponents.h"
#include "game/vehicle/TruckLights.h"
#include "game/vehicle/TruckSounds.h"
#include "game/world/BodyDenting.h"
#include "game/world/WorldComponents.h"
#include "tests/engine/vehicle/TemplateScene.h"

namespace hh::test {
namespace {

// Places trucks from their templates in a physics scene, drives them with held keys for set times,
// and compares speeds, meshes, lights and sounds with what they were before or with the
// component's own tuning values. The fixture registers the component types the templates may name
// and gathers reading errors in a shared list, which several tests expect to be empty. Most
// driving tests first let the truck settle for a second, because it is placed slightly above the
// road. Keys stay down until released, so the order of holds and waits is part of each scenario.
class TruckTemplateTest : public TemplateScene {
  protected:
    // Registration has to come before any template is read, since the reader creates components
    // through this registry. A template that uses a component from a new module needs that module
    // registered here too.
    TruckTemplateTest() {
        RegisterPhysicsComponents(registry);
        RegisterVehicleComponents(registry);
        RegisterRenderComponents(registry);
        RegisterAudioComponents(registry);
        RegisterAnimComponents(registry);
        RegisterUiComponents(registry);
        RegisterWorldComponents(registry);
        RegisterRouteComponents(registry);
        RegisterCameraComponents(registry);
        RegisterLevelComponents(registry);
        audio = rt().AddService(std::make_unique<AudioService>());
        rt().FindPath("Road")->tag = "Concrete";
    }
    // Returns the live mesh, not a copy, so a test that wants the shape before a crash has to copy
    // the vertices itself. The path must name an existing child with a mesh filter, as neither
    // lookup is checked.
    static Mesh& MeshOf(GameObject* root, const std::string& path) {
        return root->transform().Find(path)->gameObject().GetComponent<MeshFilter>()->GetMesh();
    }
    // Lowest and highest world points of every mesh under `root`.
    static std::pair<Vec3, Vec3> WorldBounds(GameObject* root) {
        // The bounds start inside out, so the first vertex replaces both ends. A root without
        // meshes returns them still infinite.
        Vec3 lo = Vec3::One() * std::numeric_limits<float>::infinity(), hi = -lo;
        for (MeshFilter* f : root->GetComponentsInChildren<MeshFilter>()) {
            const Transform& t = f->transform();
            // Goes through the vertices instead of the corners of each mesh's box, because a
            // rotated box would reach further than the shape inside it.
            for (const Vec3& v : f->GetMesh().vertices) {
                const Vec3 w = t.TransformPoint(v);
                lo = Vec3::Min(lo, w);
                hi = Vec3::Max(hi, w);
            }
        }
        return {lo, hi};
    }

    AudioService* audio = nullptr;
};

TEST_F(TruckTemplateTest, TemplatesReadClean) {
    for (const char* name :
         {"truck", "truck_hauler", "truck_pickup", "garage_truck", "garage_hauler", "garage_pickup",
          "garage_tanker", "garage_tipper", "level_traffic_car", "drive_camera_rig", "level_speedometer"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(Read(name), nullptr);
    }
    // The message after the check is evaluated on failure alone, so front() is never called on an
    // empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST_F(TruckTemplateTest, TrucksDriveAndEachHasItsOwnTuning) {
    GameObject* truck = Place("truck", {0, 0.2f, 0});
    ASSERT_NE(truck, nullptr);
    auto* vc = truck->GetComponent<VehicleController>();
    // An assertion that stops the test, because the next line indexes the list.
    ASSERT_EQ(vc->wheels.size(), 4u);
    EXPECT_EQ(vc->wheels[0].wheel->name, "WheelFL");
    EXPECT_EQ(truck->GetComponent<VehicleCameraMounts>()->hood()->gameObject().name, "HoodCamera");
    // Gives the truck time to drop the 0.2 m it was placed above the road and come to rest on its
    // wheels.
    Seconds(1.0f);
    EXPECT_EQ(vc->GroundedWheelCount(), 4);
    Hold(Key::Up, true);
    Seconds(4.0f);
    EXPECT_GT(vc->speed(), 30.0f);

    GameObject* hauler = Place("truck_hauler", {20, 0.2f, 0});
    GameObject* pickup = Place("truck_pickup", {-20, 0.2f, 0});
    ASSERT_TRUE(hauler && pickup);
    // The Up key is still held from the first run, so both trucks pull away as soon as they are
    // placed. They get the same four seconds from a standing start, which makes their speeds
    // comparable.
    Seconds(4.0f);
    EXPECT_GT(pickup->GetComponent<VehicleController>()->speed(),
              hauler->GetComponent<VehicleController>()->speed() + 3.0f);
    EXPECT_EQ(hauler->GetComponent<Rigidbody>()->mass, 4200.0f);
    EXPECT_TRUE(problems.empty()) << problems.front();
}

// The flatbed's colliders keep the outline of the boxes it drove on before its panels were fine meshes (the
// truck of TruckBuilder.h): the body's inertia comes from that outline, and the levels' clocks are tuned to
// how the truck handles.
TEST_F(TruckTemplateTest, TheFlatbedKeepsItsPhysicalOutline) {
    GameObject* truck = Place("truck", {0, 0.2f, 0});
    Truck boxes = BuildTruck(rt(), {10, 0.2f, 0});
    Step(1);
    // Measures the collision shape in the body's own space: the identity transform leaves out
    // where the truck stands, so two trucks 10 m apart can be compared. The results are half
    // sizes, so the tolerance of 0.04 m below allows 0.08 m on the full length, width or height.
    const auto outline = [](GameObject* root) {
        btVector3 lo, hi;
        root->GetComponent<Rigidbody>()->bulletBody()->getCollisionShape()->getAabb(
            btTransform::getIdentity(), lo, hi);
        return (hi - lo) * 0.5f;
    };
    const btVector3 now = outline(truck), before = outline(boxes.root);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(now[k], before[k], 0.04f) << "axis " << k;
}

TEST_F(TruckTemplateTest, BodiesAreFinePanelsAndTyresTurnAndSteerWithTheWheels) {
    GameObject* truck = Place("truck", {0, 0.2f, 0});
    EXPECT_GT(MeshOf(truck, "Cab/Shell").vertices.size(), 2000u);
    EXPECT_GT(MeshOf(truck, "Bed").vertices.size(), 2000u);
    EXPECT_TRUE(truck->transform().Find("Cab/Shell")->gameObject().GetComponent<MeshCollider>()->convex);
    EXPECT_NE(truck->transform().Find("Bed")->gameObject().GetComponent<MeshCollider>(), nullptr);
    Transform* front = truck->transform().Find("WheelFL/Tyre");
    Transform* rear = truck->transform().Find("WheelRL/Tyre");
    ASSERT_TRUE(front && rear);
    Seconds(1.0f);
    // Copied by value before driving off, as the tyre's rotation changes with the steps that
    // follow.
    const Quat spunBefore = rear->rotation();
    Hold(Key::Up, true);
    Hold(Key::Left, true);
    Seconds(0.6f);
    // Spinning: the rear tyre has turned about its axle; steering: the front tyre points off the truck's
    // axis.
    EXPECT_GT(Quat::Angle(spunBefore, rear->rotation()), 20.0f);
    // Turning the axle into the truck's space removes the truck's own heading, which also changes
    // in the bend. With the wheels straight the axle lies along x and z is 0; steered by an angle,
    // z becomes its sine, so 0.2 asks for about 11.5°.
    const Vec3 axle = truck->transform().InverseTransformDirection(front->up());  // the rolled tyre's axle
    EXPECT_GT(std::fabs(axle.z), 0.2f) << "the front tyre steers";
}

TEST_F(TruckTemplateTest, BrakeLightsOnBrakingReversingLightsInReverse) {
    GameObject* truck = Place("truck", {0, 0.2f, 0});
    auto* lights = truck->GetComponent<TruckLights>();
    auto* brake = truck->transform().Find("Chassis/BrakeLights")->gameObject().GetComponent<MeshRenderer>();
    auto* back = truck->transform().Find("Chassis/ReverseLights")->gameObject().GetComponent<MeshRenderer>();
    Seconds(1.0f);
    // The same lamps serve as tail and brake lights: they glow faintly at rest and change colour
    // under braking, while the reversing lamps start out black.
    EXPECT_EQ(brake->emissive, lights->tailGlow);
    EXPECT_EQ(back->emissive, Color::Black());
    Hold(Key::Up, true);
    Seconds(3.0f);
    EXPECT_FALSE(lights->braking());
    Hold(Key::Up, false);
    Hold(Key::Space, true);
    // Long enough for the brake to register but too short to stop from this speed, so the
    // reversing lights must still be off although the same key will later reverse the truck.
    Seconds(0.3f);
    EXPECT_TRUE(lights->braking());
    EXPECT_EQ(brake->emissive, lights->brakeGlow);
    EXPECT_FALSE(lights->reversing());
    Seconds(6.0f);  // stopped, the pedal now reverses
    EXPECT_LT(truck->GetComponent<VehicleController>()->speed(), -2.0f);
    EXPECT_TRUE(lights->reversing());
    EXPECT_EQ(back->emissive, lights->reverseGlow);
    Hold(Key::Space, false);
    // Letting go of the key must put the lights out within 0.2 s.
    Seconds(0.2f);
    EXPECT_FALSE(lights->reversing());
}

TEST_F(TruckTemplateTest, TheEngineFollowsTheThrottleAndTheRoadSpeed) {
    GameObject* truck = Place("truck", {0, 0.2f, 0});
    auto* sounds = truck->GetComponent<TruckSounds>();
    AudioSource* engine = sounds->engine.get();
    ASSERT_NE(engine, nullptr);
    Seconds(1.0f);
    EXPECT_TRUE(engine->isPlaying());
    EXPECT_NEAR(sounds->enginePitch(), sounds->idlePitch, 0.02f);
    EXPECT_NEAR(sounds->engineVolume(), sounds->idleVolume, 0.02f);
    Hold(Key::Up, true);
    Seconds(1.0f);
    // Kept for the comparison after the throttle is released: the volume should fall with the
    // pedal while the pitch stays up with the road speed.
    const float pulling = sounds->engineVolume();
    EXPECT_GT(pulling, sounds->idleVolume + 0.25f);
    EXPECT_GT(sounds->enginePitch(), sounds->idlePitch + 0.1f);
    Seconds(6.0f);
    const float fast = sounds->enginePitch();
    EXPECT_GT(fast, sounds->idlePitch + 0.4f);
    Hold(Key::Up, false);
    Seconds(1.0f);
    EXPECT_LT(sounds->engineVolume(), pulling - 0.2f);           // off the throttle, rolling: quieter
    EXPECT_GT(sounds->enginePitch(), sounds->idlePitch + 0.2f);  // but still turning with the road
    audio->Input(rt());                                          // the source plays what the component set
    EXPECT_FLOAT_EQ(engine->EffectivePitch(), sounds->enginePitch());
    EXPECT_FLOAT_EQ(engine->EffectiveVolume(), sounds->engineVolume());
}

TEST_F(TruckTemplateTest, TyresSquealWhileTheySlide) {
    GameObject* truck = Place("truck", {0, 0.2f, 0});
    auto* sounds = truck->GetComponent<TruckSounds>();
    Seconds(1.0f);
    Hold(Key::Up, true);
    Seconds(5.0f);
    // Exactly zero, not merely quiet: pulling away in a straight line must not count as sliding.
    EXPECT_EQ(sounds->squeal(), 0.0f);
    EXPECT_FALSE(sounds->tyres->isPlaying());
    Hold(Key::Up, false);
    Hold(Key::Space, true);  // a hard stop from speed
    Hold(Key::Left, true);
    float loudest = 0.0f;
    // The squeal rises and fades within the stop, so it is sampled after every step and the peak
    // is kept. Reading it once at the end could miss it.
    for (int i = 0; i < 60; ++i) {
        Step(1);
        loudest = std::max(loudest, sounds->squeal());
    }
    EXPECT_GT(loudest, 0.3f);
    // Counts how often the sound was started, which holds even if it has already stopped by now.
    EXPECT_EQ(audio->StartCount("tyreSqueal") > 0, true);
}

TEST_F(TruckTemplateTest, AWallAtSpeedDentsTheTruckWhichDrivesOnAndIsHeard) {
    GameObject* truck = Place("truck", {0, 0.2f, 0});
    GameObject* wall = rt().CreateObject("Wall");
    // The box is 3 m high and centred at 1.5, so it stands on the ground, and with 1 m of
    // thickness its near face is at z = 44.5. That leaves the truck a run-up before it hits.
    wall->transform().SetPosition({0, 1.5f, 45});
    wall->AddComponent<BoxCollider>()->size = {20, 3, 1};
    // These have to be copies: denting moves the vertices of the mesh itself, and a reference
    // would compare the damaged shape with itself.
    const std::vector<Vec3> cabBefore = MeshOf(truck, "Cab/Shell").vertices;
    const std::vector<Vec3> frameBefore = MeshOf(truck, "Chassis").vertices;
    auto* sounds = truck->GetComponent<TruckSounds>();
    Seconds(1.0f);
    Hold(Key::Up, true);
    Seconds(7.0f);
    Hold(Key::Up, false);
    const std::vector<Vec3>& cabAfter = MeshOf(truck, "Cab/Shell").vertices;
    // The furthest any one vertex has moved, in the mesh's own units, so driving does not count.
    // Pairing by index relies on denting to move vertices without adding, removing or reordering
    // them.
    float deepest = 0.0f;
    for (size_t i = 0; i < cabAfter.size(); ++i)
        deepest = std::max(deepest, Vec3::Distance(cabBefore[i], cabAfter[i]));
    EXPECT_GT(deepest, 0.02f) << "the cab's front is dented";
    const std::vector<Vec3>& frameAfter = MeshOf(truck, "Chassis").vertices;
    float bumper = 0.0f;
    for (size_t i = 0; i < frameAfter.size(); ++i)
        bumper = std::max(bumper, Vec3::Distance(frameBefore[i], frameAfter[i]));
    EXPECT_GT(bumper, 0.1f) << "the bumper took the hit";
    EXPECT_GT(truck->GetComponent<BodyDenting>()->lastMovedVertices(), 50);
    EXPECT_GE(audio->StartCount("impact"), 1u);
    EXPECT_GT(sounds->lastHitVolume(), 0.5f);

    auto* vc = truck->GetComponent<VehicleController>();
    // Backing off at speed with four wheels on the ground shows that the dented body neither jams
    // the wheels nor leaves the truck caught on the wall.
    Hold(Key::Down, true);  // and it backs away from the wall on its own wheels
    Seconds(4.0f);
    EXPECT_LT(vc->speed(), -5.0f);
    EXPECT_EQ(vc->GroundedWheelCount(), 4);

    // Built by hand and passed straight to the handler, so the strength of the knock is exactly 4
    // and does not depend on how the truck happens to be moving.
    Collision bump;  // a softer knock is quieter
    bump.relativeVelocity = {0, 0, 4};
    Seconds(0.5f);
    sounds->OnCollisionEnter(bump);
    EXPECT_LT(sounds->lastHitVolume(), 0.4f);
}

// The garage's five trucks stand side by side as five different shapes: the flatbed, the hauler's long
// nose, the low pickup, the tall tanker, the tipper's high box.
TEST_F(TruckTemplateTest, TheGaragesFiveTrucksAreFiveShapes) {
    struct Shape {
        const char* name;
        float top, front, rearTop;  // highest point, foremost point, highest point behind the cab
    };
    std::vector<Shape> shapes;
    float x = 0;
    for (const char* name :
         {"garage_truck", "garage_hauler", "garage_pickup", "garage_tanker", "garage_tipper"}) {
        // Each model stands 10 m further along x, from 10 to 50. The measurements use height and z
        // alone, so the offset has no effect on the comparison.
        GameObject* model = Place(name, {x += 10, 0, 0});
        ASSERT_NE(model, nullptr) << name;
        auto [lo, hi] = WorldBounds(model);
        // The load is found by position, so the templates must keep it as the third child of the
        // root. Reordering the children would measure another part without any error.
        auto [loadLo, loadHi] = WorldBounds(&model->transform().GetChild(2)->gameObject());
        shapes.push_back({name, hi.y, hi.z, loadHi.y});
    }
    EXPECT_TRUE(problems.empty()) << problems.front();
    // The inner loop starts after the outer one, so the five trucks give ten pairs and none is
    // compared with itself.
    for (size_t i = 0; i < shapes.size(); ++i)
        for (size_t j = i + 1; j < shapes.size(); ++j) {
            const Shape &a = shapes[i], &b = shapes[j];
            // Takes the largest of the three differences, so a pair may match in two of them as
            // long as the third sets it apart. Equal fronts and loads with tops at 2.5 and 2.7
            // give 0.2, which passes.
            const float apart = std::max(
                {std::fabs(a.top - b.top), std::fabs(a.front - b.front), std::fabs(a.rearTop - b.rearTop)});
            EXPECT_GT(apart, 0.1f) << a.name << " and " << b.name << " look alike";
        }
}

}  // namespace
}  // namespace hh::test
