// The whole frame of the largest level scene (Level15), headless, while the autopilot drives it: the truck on
// Bullet, the traffic with its look-ahead rays, the route triggers, the HUD's layout and the clock. Frames of
// loading at the crane and of a finished level are left out: the level is reloaded (untimed) whenever the
// truck is not being driven.
//
// The argument is the number of traffic cars (see LevelRun.h for how more are placed, each as busy as the
// level's own): the frame should grow linearly with the cars.
#include <benchmark/benchmark.h>

#include "LevelRun.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/level/Autopilot.h"
#include "game/world/TrafficWaypointDriver.h"

namespace hh {
namespace {

using bench::kStep;
using bench::LevelRun;

// The timed frame, kept out of line so that an instruction count can be limited to it:
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*TimedFrame*' bench_game_LevelFrameBench
// The barrier after the call keeps it from becoming a tail jump, which callgrind does not see return: the
// count would then run on into the untimed frames of the next reload.
[[gnu::noinline]] void TimedFrame(Runtime& rt) {
    rt.Frame(kStep);
    benchmark::ClobberMemory();
}

void BM_LevelFrame(benchmark::State& state) {
    Log::SetEcho(false);
    const int total = static_cast<int>(state.range(0));
    LevelRun level;
    if (!level.Start(total)) {
        state.SkipWithError("Level15 did not load");
        return;
    }
    for (auto _ : state) {
        if (!level.Driving()) {
            state.PauseTiming();
            level.Start(total);
            state.ResumeTiming();
        }
        TimedFrame(*level.rt);
    }
    const auto cars = level.rt->FindObjectsOfType<TrafficWaypointDriver>();
    state.counters["traffic"] = static_cast<double>(cars.size());
    state.counters["objects"] = static_cast<double>(level.rt->activeScene().ObjectCount());
    state.counters["colliders"] = PhysicsWorld::Of(*level.rt).ColliderCount();
    Autopilot::Engage(false);
    Time::SetTimeScale(1.0f);
}
BENCHMARK(BM_LevelFrame)
    ->Arg(0)
    ->Arg(100)
    ->Arg(200)
    ->Arg(500)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);
// The same frames, a fixed number of them, for instruction and cache counts that compare between builds
// (a timed run's frame count follows the machine's speed, and the level's later frames cost more).
BENCHMARK(BM_LevelFrame)
    ->Name("BM_LevelFrameCounted")
    ->Arg(200)
    ->Arg(1000)
    ->Iterations(300)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hh
