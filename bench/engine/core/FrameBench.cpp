// Cost of the frame loop: headless scenes of objects with three components each, every-frame and
// physics-step calls, no services (so no physics step itself). The aim is under 50 us a frame on one core for
// 1,000 objects.
//
//   BM_FrameLoop     components that do almost nothing: what the runtime itself costs per frame
//   BM_FrameTypical  components that move transforms, build rotations and follow handles every frame
//   BM_Wake          creating 1,000 objects with their components, Awake/OnEnable, and the first frame's
//   Start
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Runtime.h"

namespace hh {
namespace {

// ---- light components: a counter each
class Ticker : public Component {
    HH_COMPONENT(Ticker)
  public:
    float sum = 0;
    void Update() override { sum += Time::DeltaTime(); }
    void FixedUpdate() override { sum -= Time::DeltaTime(); }
};

class LateTicker : public Component {
    HH_COMPONENT(LateTicker)
  public:
    int frames = 0, steps = 0;
    void Update() override { ++frames; }
    void FixedUpdate() override { ++steps; }
    void LateUpdate() override { --frames; }
};

// ---- typical components
class Mover : public Component {
    HH_COMPONENT(Mover)
  public:
    Vec3 velocity{1, 0, 0.5f};
    void Update() override {
        transform().SetLocalPosition(transform().localPosition() + velocity * Time::DeltaTime());
    }
    void FixedUpdate() override { velocity *= 0.999f; }
};

class Spinner : public Component {
    HH_COMPONENT(Spinner)
  public:
    float angle = 0;
    void Update() override { angle = Mathf::Repeat(angle + 90.0f * Time::DeltaTime(), 360.0f); }
    void LateUpdate() override { transform().SetLocalRotation(Quat::Euler(0, angle, 0)); }
};

// Follows a handle every frame, the way managers reach each other.
class Follower : public Component {
    HH_COMPONENT(Follower)
  public:
    Ref<Mover> target;
    float distance = 0;
    void Update() override {
        distance = Vec3::Distance(transform().localPosition(), target->transform().localPosition());
    }
    void FixedUpdate() override { distance *= 0.5f; }
};

class Waiter : public Component {
    HH_COMPONENT(Waiter)
  public:
    int ticks = 0;
    void Start() override { StartRoutine(Tick()); }

  private:
    Routine Tick() {
        for (;;) {
            co_await wait(0.5f);
            ++ticks;
        }
    }
};

void PopulateLight(Runtime& rt, int objects) {
    for (int i = 0; i < objects; ++i) {
        GameObject* o = rt.CreateObject("Object");
        o->AddComponent<Ticker>();
        o->AddComponent<Ticker>();
        o->AddComponent<LateTicker>();
    }
}

void PopulateTypical(Runtime& rt, int objects, bool withRoutines) {
    for (int i = 0; i < objects; ++i) {
        GameObject* o = rt.CreateObject("Object");
        auto* m = o->AddComponent<Mover>();
        o->AddComponent<Spinner>();
        o->AddComponent<Follower>()->target = m;
        if (withRoutines) o->AddComponent<Waiter>();
    }
}

constexpr float kStep = 1.0f / 60.0f;

void BM_FrameLoop(benchmark::State& state) {
    Runtime rt;
    PopulateLight(rt, static_cast<int>(state.range(0)));
    rt.Frame(kStep);  // Start calls out of the way
    for (auto _ : state) rt.Frame(kStep);
    state.counters["objects"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_FrameLoop)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Second argument: one routine per object waiting half a second at a time.
void BM_FrameTypical(benchmark::State& state) {
    Runtime rt;
    PopulateTypical(rt, static_cast<int>(state.range(0)), state.range(1) != 0);
    rt.Frame(kStep);
    for (auto _ : state) rt.Frame(kStep);
    state.counters["objects"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_FrameTypical)->Args({1000, 0})->Args({1000, 1})->Unit(benchmark::kMicrosecond);

void BM_Wake(benchmark::State& state) {
    for (auto _ : state) {
        Runtime rt;
        PopulateTypical(rt, 1000, false);
        rt.Frame(kStep);
    }
}
BENCHMARK(BM_Wake)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hh
