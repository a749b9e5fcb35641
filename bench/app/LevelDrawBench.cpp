// Drawn frames per second of the largest level (Level15) in play: the whole frame (the autopilot driving,
// physics, traffic, the HUD) drawn into a real window and swapped, as the game runs it. Needs a display: run
// under Xvfb with a screen at least as large as the window. The software rasteriser's thread count is the
// environment's (Mesa llvmpipe reads LP_NUM_THREADS at start), so run the program once per count:
//
//   Xvfb :99 -screen 0 1920x1080x24 &
//   DISPLAY=:99 LP_NUM_THREADS=5 bench_app_LevelDrawBench
//   DISPLAY=:99 LP_NUM_THREADS=2 bench_app_LevelDrawBench
//
// Arguments: window width, height, and the graphics quality (0 = what Auto picks on this machine, 1 Low,
// 2 Medium, 3 High). The frame uses the fixed 1/60 s step so every run drives the same route.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "app/GameHost.h"
#include "engine/audio/AudioService.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/ContentSceneSource.h"
#include "engine/input/InputService.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/QualityLadder.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/ui/TweenService.h"
#include "engine/ui/UiService.h"
#include "game/level/Autopilot.h"

namespace hh {
namespace {

constexpr float kStep = 1.0f / 60.0f;

struct DrawnLevel {
    std::unique_ptr<Window> window;
    std::unique_ptr<Runtime> rt;
    std::unique_ptr<ContentSceneSource> content;
    Renderer* renderer = nullptr;

    bool Open(int width, int height, int quality) {
        RegisterAllComponents();
        WindowSettings ws;
        ws.width = width;
        ws.height = height;
        ws.vsync = false;
        ws.resizable = false;
        window = Window::Create(ws);
        if (!window) return false;
        rt = std::make_unique<Runtime>();
        auto* input = rt->AddService(std::make_unique<InputService>());
        window->AttachTo(*input);
        rt->AddService(std::make_unique<AudioService>());
        PhysicsWorld::Of(*rt);
        TweenService::Of(*rt);
        UiService::Of(*rt);
        RendererSettings drawing;
        drawing.keepLastFrame = false;  // as the game draws: no read-back of every frame
        renderer = rt->AddService(std::make_unique<Renderer>(*window, drawing));
        renderer->SetQuality(static_cast<GraphicsQualityLevel>(quality));
        content = std::make_unique<ContentSceneSource>(HH_SOURCE_DIR "/content", ComponentRegistry::Global());
        content->Install(*rt);
        return renderer->ready();
    }
    bool Start() {
        if (!rt->LoadSceneNow("Level15")) return false;
        rt->Frame(kStep);
        if (!Autopilot::Engage(true).empty()) return false;
        for (int i = 0; i < 120; ++i) rt->Frame(kStep);  // past the objective dialog and under way
        return true;
    }
    bool Driving() const {
        Autopilot* pilot = rt->FindObjectOfType<Autopilot>(true);
        return pilot && pilot->phase() == Autopilot::Phase::Driving;
    }
    ~DrawnLevel() {
        if (window && rt) window->DetachFromInput();
        rt.reset();
    }
};

void BM_Level15Drawn(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no DISPLAY (run under Xvfb)");
        return;
    }
    Log::SetEcho(false);
    DrawnLevel level;
    if (!level.Open(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                    static_cast<int>(state.range(2))) ||
        !level.Start()) {
        state.SkipWithError("Level15 did not load into a window");
        return;
    }
    int64_t stillRedraws = 0;
    for (auto _ : state) {
        if (!level.Driving()) {
            state.PauseTiming();
            level.Start();
            state.ResumeTiming();
        }
        level.rt->Frame(kStep);
        stillRedraws += level.renderer->stats().stillShadowsDrawn ? 1 : 0;
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["quality"] = static_cast<double>(level.renderer->quality());
    state.counters["drawCalls"] = level.renderer->stats().drawCalls;
    state.counters["particles"] = level.renderer->stats().particles;
    // What the last frame submitted: the software rasteriser shades every vertex on the calling thread.
    state.counters["triangles"] = static_cast<double>(level.renderer->stats().triangles);
    state.counters["shadowTriangles"] = static_cast<double>(level.renderer->stats().shadowTriangles);
    state.counters["shadowCasters"] = level.renderer->stats().shadowCasters;
    state.counters["stillCasters"] = level.renderer->stats().stillShadowCasters;
    // Share of frames that drew the kept shadow map of what stands still again.
    state.counters["stillRedraws"] =
        static_cast<double>(stillRedraws) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
    Autopilot::Engage(false);
    Time::SetTimeScale(1.0f);
}
BENCHMARK(BM_Level15Drawn)
    ->Args({1280, 720, 0})
    ->Args({1280, 720, 1})
    ->Args({1280, 720, 2})
    ->Args({1280, 720, 3})
    ->Args({1920, 1080, 0})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(4.0)
    ->UseRealTime()
    ->MeasureProcessCPUTime();  // the rasteriser's threads' work too: steadier than wall time on a busy
                                // machine

}  // namespace
}  // namespace hh
