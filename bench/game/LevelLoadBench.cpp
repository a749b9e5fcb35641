// Loading a level scene headless, as a level button or --scene does: the scene file read and its templates
// placed, the components created, the meshes that mesh colliders read built (the others wait until they
// are drawn or dented, which a headless run never does for most) and the physics shapes made, up to the
// first frame that has the level in it. Level1 is the smallest, Level15 the largest.
//
// Where the time goes:
//   perf record -g bench_game_LevelLoadBench --benchmark_filter=Level15
#include <benchmark/benchmark.h>

#include <string>

#include "LevelRun.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace hh {
namespace {

using bench::kStep;
using bench::LevelRun;

void BM_LevelLoad(benchmark::State& state) {
    Log::SetEcho(false);
    const std::string scene = "Level" + std::to_string(state.range(0));
    LevelRun level;
    for (auto _ : state) {
        if (!level.rt->LoadSceneNow(scene)) {
            state.SkipWithError("the level did not load");
            return;
        }
        level.rt->Frame(kStep);  // the first frame: created, enabled, placed in the physics world
    }
    state.counters["objects"] = static_cast<double>(level.rt->activeScene().ObjectCount());
    state.counters["colliders"] = PhysicsWorld::Of(*level.rt).ColliderCount();
}
BENCHMARK(BM_LevelLoad)->Arg(1)->Arg(8)->Arg(15)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
}  // namespace hh
