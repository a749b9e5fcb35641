// What sound costs: making the built-in clips at start-up, and the audio service's share of a frame.
#include <benchmark/benchmark.h>

#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioService.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipSynth.h"
#include "engine/core/Runtime.h"

namespace {

void BM_SynthesizeClip(benchmark::State& state, const char* name) {
    for (auto _ : state) benchmark::DoNotOptimize(hh::SynthesizeBuiltInClip(name));
}
BENCHMARK_CAPTURE(BM_SynthesizeClip, click, "click")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthesizeClip, crash, "crash")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthesizeClip, music, "music")->Unit(benchmark::kMillisecond);

// A frame with N sources each playing a loop and a one-shot (null device: the bookkeeping alone).
void BM_AudioFrame(benchmark::State& state) {
    hh::Runtime runtime;
    runtime.AddService(std::make_unique<hh::AudioService>());
    const hh::AudioClip loop = hh::AudioClips::Get("engineLoop");
    const hh::AudioClip shot = hh::AudioClips::Get("crash");
    for (int i = 0; i < state.range(0); ++i) {
        auto* s = runtime.CreateObject("S" + std::to_string(i))->AddComponent<hh::AudioSource>();
        s->clip = loop;
        s->loop = true;
        s->Play();
        s->PlayOneShot(shot);
    }
    // The crash one-shots end after 1.5 s; the loops keep going, so the count stays at N or 2N voices.
    for (auto _ : state) runtime.Frame(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AudioFrame)->Arg(8)->Arg(64);

}  // namespace
