// Traffic look-ahead cost: 1,000 kinematic traffic cars on a level of static props, each casting its three
// 8 m rays per frame (3,000 ray casts), the way the waypoint driver does.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace {

using namespace hh;

// Builds a still level of ground, barriers and kinematic cars, then times ray casts through it.
// The constructor does all the building and runs one frame; the benchmarks then only cast rays, so
// the world does not move and each iteration repeats the same queries. One benchmark casts three
// rays for each car, the other a single ray.
struct TrafficLevel {
    Runtime rt;
    std::vector<GameObject*> cars;

    TrafficLevel(int carCount, int props) {
        Log::SetEcho(false);
        PhysicsWorld::Of(rt);
        GameObject* ground = rt.CreateObject("Ground");
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->size = {2000, 1, 2000};
        for (int i = 0; i < props; ++i) {
            GameObject* p = rt.CreateObject("Barrier");
            // Rows of 20, 40 m apart in x and 80 m in z: prop 21 stands at x = -360, z = -320.
            p->transform().SetPosition(
                {static_cast<float>((i % 20) * 40 - 400), 0.5f, static_cast<float>((i / 20) * 80 - 400)});
            p->AddComponent<BoxCollider>()->size = {0.4f, 1, 12};
        }
        // Cars in 40 lanes, 9 m apart: each sees the back of the car ahead within its 8 m rays.
        for (int i = 0; i < carCount; ++i) {
            GameObject* c = rt.CreateObject("Car");
            c->tag = "Traffic";
            // Cars in a lane have centres 9 m apart and are 4.2 m long, so the next car's back is
            // 9 - 2.1 = 6.9 m from the ray's start.
            c->transform().SetPosition({static_cast<float>((i % 40) * 20 - 400) + 3.0f, 0.75f,
                                        static_cast<float>((i / 40) * 9 - 110)});
            c->AddComponent<BoxCollider>()->size = {1.8f, 1.5f, 4.2f};
            c->AddComponent<Rigidbody>()->isKinematic = true;
            cars.push_back(c);
        }
        rt.Frame(0.02f);
    }
};

void BM_TrafficLookAhead(benchmark::State& state) {
    TrafficLevel level(static_cast<int>(state.range(0)), 200);
    // Added in world axes without turning them with the car, which fits because no car here is
    // rotated. The rays run at 0.75 + 0.5 = 1.25 m, above the barriers' tops at 1 m.
    const Vec3 offsets[3] = {{0.6f, 0.5f, 0}, {0, 0.5f, 0}, {-0.6f, 0.5f, 0}};
    int hits = 0;
    for (auto _ : state) {
        for (GameObject* car : level.cars) {
            Vec3 p = car->transform().position();
            Vec3 f = car->transform().forward();
            for (const Vec3& o : offsets) {
                RaycastHit hit;
                if (Physics::Raycast(p + o, f, hit, 8.0f)) ++hits;
            }
        }
    }
    benchmark::DoNotOptimize(hits);
    state.counters["rays"] = static_cast<double>(level.cars.size() * 3);
    state.counters["hits/frame"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TrafficLookAhead)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_SingleRay(benchmark::State& state) {
    // The ray starts about 48 m from the nearest car in the lane at x = 3 and passes above the
    // barriers, so this times a cast that hits nothing.
    TrafficLevel level(1000, 200);
    RaycastHit hit;
    for (auto _ : state)
        benchmark::DoNotOptimize(Physics::Raycast({3, 1.25f, -160}, Vec3::Forward(), hit, 8.0f));
}
BENCHMARK(BM_SingleRay)->Unit(benchmark::kMicrosecond);

}  // namespace
