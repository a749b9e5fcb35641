// Frames per second of a level-sized harbour scene (ground, 200 props, 50 cars, the truck; about 300 meshes,
// drawn as instanced batches) at 1280 × 720, drawn and swapped into a real window. Needs a display: run
// under Xvfb (`Xvfb :99 -screen 0 1280x720x24 & DISPLAY=:99 bench_engine_render_DrawBench`).
//
// Variants: the default settings (edge smoothing, soft sun shadows), 4× multisampling instead, no
// antialiasing, one-tap shadows, no shadows, and an empty scene (sky, copy to the window and swap only).
// Other programs on the machine disturb a software rasteriser a lot: compare runs made at quiet moments.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

#include <epoxy/gl.h>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "tests/engine/render/RenderTestScenes.h"

namespace {

struct Variant {
    int msaa = 0;
    bool fxaa = true;
    bool shadows = true;
    bool emptyScene = false;
    bool softShadows = true;
};

void DrawHarbor(benchmark::State& state, Variant v) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no DISPLAY (run under Xvfb)");
        return;
    }
    hh::Log::SetEcho(false);
    hh::WindowSettings ws;
    ws.width = 1280;
    ws.height = 720;
    ws.vsync = false;
    ws.resizable = false;
    auto window = hh::Window::Create(ws);
    if (!window) {
        state.SkipWithError("no GL 3.3 window");
        return;
    }
    hh::RendererSettings rs;
    rs.msaaSamples = v.msaa;
    rs.fxaa = v.fxaa;
    rs.shadows = v.shadows;
    rs.softShadows = v.softShadows;
    rs.keepLastFrame = false;
    hh::Runtime rt;
    hh::Camera* cam = nullptr;
    if (v.emptyScene)
        cam = rt.CreateObject("Camera")->AddComponent<hh::Camera>();
    else
        cam = hh::test::BuildHarbor(rt);
    hh::Renderer renderer(*window, rs);
    rt.Frame(1.0f / 60.0f);
    renderer.Draw(rt);  // first uploads outside the timing
    const hh::Vec3 base = cam->transform().localEulerAngles();
    float t = 0.0f;
    for (auto _ : state) {
        // Sway the camera so culling and shadow fitting do their per-frame work.
        t += 1.0f / 60.0f;
        cam->transform().SetEulerAngles({base.x, base.y + 8.0f * std::sin(t), 0.0f});
        renderer.Draw(rt);
        glFinish();
    }
    const hh::RenderStats& st = renderer.stats();
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["drawCalls"] = st.drawCalls;
    state.counters["meshes"] = st.meshesDrawn;
    state.counters["shadowCasters"] = st.shadowCasters;
    state.counters["triangles"] = static_cast<double>(st.triangles);
}

void BM_HarborDefault(benchmark::State& s) {
    DrawHarbor(s, {});
}
void BM_HarborMsaa4(benchmark::State& s) {
    DrawHarbor(s, {.msaa = 4, .fxaa = false});
}
void BM_HarborNoAntialiasing(benchmark::State& s) {
    DrawHarbor(s, {.fxaa = false});
}
void BM_HarborHardShadows(benchmark::State& s) {
    DrawHarbor(s, {.softShadows = false});
}
void BM_HarborNoShadows(benchmark::State& s) {
    DrawHarbor(s, {.shadows = false});
}
void BM_EmptyScene(benchmark::State& s) {
    DrawHarbor(s, {.emptyScene = true});
}

BENCHMARK(BM_HarborDefault)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_HarborMsaa4)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_HarborNoAntialiasing)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_HarborHardShadows)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_HarborNoShadows)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_EmptyScene)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace
