// One physics step of a level-sized world: the ground, 200 static props (barriers, road pieces and concave
// hills), the player's truck driving, and 50 kinematic traffic cars moved by their Transforms through signal
// triggers. Measured as a whole frame of one physics step (FixedUpdate, sync, Bullet step, events) and as the
// physics service's step alone.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Mesh.h"
#include "engine/input/InputService.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "tests/engine/vehicle/TruckBuilder.h"

namespace {

using namespace hh;

// Builds a level with props, signal triggers, moving traffic and a driven truck, then times it in
// two ways. Level's constructor makes the world and runs it for a while, so the timed loops meet
// it in motion. Level::Frame moves the traffic and then runs a runtime frame, while the second
// benchmark moves the traffic untimed and calls the physics world's step directly. Hills share one
// mesh, generated here as a grid of triangles.
std::shared_ptr<Mesh> HillMesh(int cells, float size, float height) {
    auto m = std::make_shared<Mesh>();
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x) {
            float u = static_cast<float>(x) / cells - 0.5f, v = static_cast<float>(z) / cells - 0.5f;
            // A round dome: full height at the centre, 0 at the middle of each side, and clamped
            // to 0 in the corners, where the formula gives -1.
            float h = height * std::max(0.0f, 1.0f - 4.0f * (u * u + v * v));
            m->vertices.push_back({u * size, h, v * size});
        }
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            // Rows hold cells + 1 vertices. With 16 cells, x = 2 and z = 1 give a = 19, b = 20, c
            // = 36, d = 37. Both triangles share the edge a-d and wind the same way.
            uint32_t a = static_cast<uint32_t>(z * (cells + 1) + x), b = a + 1, c = a + cells + 1, d = c + 1;
            m->triangles.insert(m->triangles.end(), {a, c, d, a, d, b});
        }
    m->RecalculateBounds();
    return m;
}

struct Level {
    Runtime rt;
    PhysicsWorld* world = nullptr;
    std::vector<GameObject*> traffic;
    test::Truck truck;

    Level() {
        Log::SetEcho(false);
        world = &PhysicsWorld::Of(rt);
        auto* input = rt.AddService(std::make_unique<InputService>());
        GameObject* ground = rt.CreateObject("Ground");
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->size = {1200, 1, 1200};
        auto hill = HillMesh(16, 60, 12);
        for (int i = 0; i < 200; ++i) {
            // Out of 200 this gives 20 hills, 100 barriers at the odd numbers and 80 road pieces.
            GameObject* p = rt.CreateObject(i % 10 == 0 ? "Hill" : (i % 2 ? "Barrier" : "RoadPiece"));
            float x = static_cast<float>((i % 20) * 50 - 500), z = static_cast<float>((i / 20) * 100 - 500);
            if (i % 10 == 0) {
                p->transform().SetPosition({x + 25, 0, z + 40});
                p->AddComponent<MeshCollider>()->sharedMesh = hill;
            } else if (i % 2) {
                p->transform().SetPosition({x + 8, 0.5f, z});
                p->AddComponent<BoxCollider>()->size = {0.4f, 1, 20};
            } else {
                p->transform().SetPosition({x, 0.05f, z});
                p->AddComponent<BoxCollider>()->size = {10, 0.1f, 40};
            }
        }
        for (int i = 0; i < 20; ++i) {  // signals along the traffic lanes
            GameObject* s = rt.CreateObject("Signal");
            s->tag = "signal";
            // The same ten x positions as the traffic lanes, 12 m apart from -60 to 48, so the
            // cars drive through the triggers at z = 0 and z = 80.
            s->transform().SetPosition(
                {static_cast<float>(i % 10) * 12 - 60, 1, static_cast<float>(i / 10) * 80});
            auto* b = s->AddComponent<BoxCollider>();
            b->size = {4, 2, 1};
            b->isTrigger = true;
        }
        for (int i = 0; i < 50; ++i) {
            GameObject* c = rt.CreateObject("Car");
            c->tag = "Traffic";
            c->transform().SetPosition(
                {static_cast<float>(i % 10) * 12 - 60, 0.75f, static_cast<float>(i / 10) * 30 - 100});
            c->AddComponent<BoxCollider>()->size = {1.8f, 1.5f, 4.2f};
            c->AddComponent<Rigidbody>()->isKinematic = true;
            traffic.push_back(c);
        }
        truck = test::BuildTruck(rt, {80, 0.2f, -200});
        input->InjectKey(Key::Up, true);
        input->InjectKey(Key::Right, true);
        // Two simulated seconds with both keys held, so the truck is already driving and
        // first-frame work is done before the timing starts.
        for (int i = 0; i < 100; ++i) Frame();
    }

    // 0.2 m a step is 10 m/s. A car past z = 200 goes back 300 m to about -100, so it keeps
    // crossing both rows of signals, once in about 1,500 steps each.
    void MoveTraffic() {
        for (GameObject* c : traffic) {
            Transform& t = c->transform();
            t.Translate({0, 0, 10 * 0.02f}, Space::World);
            if (t.position().z > 200) t.Translate({0, 0, -300}, Space::World);
        }
    }
    void Frame() {
        // Moved before the frame, so that the frame's physics step sees the new positions.
        MoveTraffic();
        rt.Frame(0.02f);
    }
};

void BM_LevelFrameOfOnePhysicsStep(benchmark::State& state) {
    Level level;
    for (auto _ : state) level.Frame();
    state.counters["bodies"] = level.world->BodyCount();
    state.counters["colliders"] = level.world->ColliderCount();
    state.counters["contacts"] = level.world->ContactPairCount();
}
BENCHMARK(BM_LevelFrameOfOnePhysicsStep)->Unit(benchmark::kMicrosecond);

void BM_LevelPhysicsServiceStep(benchmark::State& state) {
    Level level;
    for (auto _ : state) {
        // Moving the cars stays outside the time, but must still happen before each step, or the
        // step would have no moved traffic to handle.
        state.PauseTiming();
        level.MoveTraffic();
        state.ResumeTiming();
        level.world->PhysicsStep(level.rt, 0.02f);
    }
}
BENCHMARK(BM_LevelPhysicsServiceStep)->Unit(benchmark::kMicrosecond);

}  // namespace
