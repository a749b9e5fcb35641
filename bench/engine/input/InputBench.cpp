// What input costs: a static key query from game code (it finds the service through the runtime), and an
// input step taking a burst of pointer events to three listeners.
#include <benchmark/benchmark.h>

#include "engine/core/Runtime.h"
#include "engine/input/DriveInput.h"
#include "engine/input/Input.h"
#include "engine/input/InputService.h"

namespace {

struct OtherService : hh::Service {};

void BM_GetKey(benchmark::State& state) {
    hh::Runtime runtime;
    for (int i = 0; i < 8; ++i)
        runtime.AddService(std::make_unique<OtherService>());  // found after the others
    runtime.AddService(std::make_unique<hh::InputService>());
    for (auto _ : state) benchmark::DoNotOptimize(hh::Input::GetKey(hh::Key::Escape));
}
BENCHMARK(BM_GetKey);

void BM_DriveInputRead(benchmark::State& state) {
    hh::Runtime runtime;
    runtime.AddService(std::make_unique<hh::InputService>());
    for (auto _ : state) benchmark::DoNotOptimize(hh::DriveInput::Read());
}
BENCHMARK(BM_DriveInputRead);

void BM_InputStep(benchmark::State& state) {
    hh::Runtime runtime;
    auto* input = runtime.AddService(std::make_unique<hh::InputService>());
    int seen = 0;
    for (int i = 0; i < 3; ++i) input->AddEventListener([&](const SDL_Event&) { ++seen; });
    for (auto _ : state) {
        for (int i = 0; i < state.range(0); ++i) input->InjectMouseMove(1, -1);
        runtime.Frame(1.0f / 60.0f);
    }
    benchmark::DoNotOptimize(seen);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_InputStep)->Arg(1)->Arg(100);

}  // namespace
