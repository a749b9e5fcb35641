// The UI's share of a Level15 frame in play, headless: the UI service's drawing step (laying out every drawn
// canvas with the transform sync, feeding the pointer), and painting the laid-out HUD into an ImGui draw list
// as the overlay does, without a GL context (the counters give the vertices and draw commands a frame
// submits). The level is driven by the autopilot between iterations so the HUD's texts and dials change as
// they do in play.
#include <benchmark/benchmark.h>
#include <imgui.h>

#include <cmath>

#include "LevelRun.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiPainter.h"

namespace hh::bench {
namespace {

struct HudRun {
    LevelRun run;
    bool ok = false;
    HudRun() {
        Log::SetEcho(false);
        ok = run.Start(0);
    }
};

// The level in play, or nullptr with the benchmark skipped.
Runtime* Started(HudRun& hud, benchmark::State& state) {
    if (hud.ok) return hud.run.rt.get();
    state.SkipWithError("Level15 did not start");
    return nullptr;
}

void BM_HudDrawStep(benchmark::State& state) {
    HudRun hud;
    Runtime* started = Started(hud, state);
    if (!started) return;
    Runtime& rt = *started;
    UiService& ui = UiService::Of(rt);
    for (auto _ : state) {
        state.PauseTiming();
        rt.Frame(kStep);
        state.ResumeTiming();
        ui.Draw(rt);
    }
    state.counters["nodes"] = static_cast<double>(ui.Layout(rt).size());
}
BENCHMARK(BM_HudDrawStep)->Unit(benchmark::kMicrosecond);

void BM_HudPaint(benchmark::State& state) {
    HudRun hud;
    Runtime* started = Started(hud, state);
    if (!started) return;
    Runtime& rt = *started;
    ImGuiContext* context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(1280.0f, 720.0f);
    UiPainter painter;
    painter.LoadFonts(*io.Fonts);
    unsigned char* atlas = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsAlpha8(&atlas, &w, &h);
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(1)));
    const Vec2 screen{1280.0f, 720.0f};
    double vertices = 0, commands = 0, pixels = 0;
    for (auto _ : state) {
        state.PauseTiming();
        rt.Frame(kStep);
        const std::vector<UiNode> nodes = UiLayout::LayoutAll(rt, screen, false);
        state.ResumeTiming();
        io.DeltaTime = kStep;
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(io.DisplaySize);
        ImGui::Begin("##hud", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
        painter.Paint(*ImGui::GetWindowDrawList(), nodes, screen);
        ImGui::End();
        ImGui::Render();
        const ImDrawData* data = ImGui::GetDrawData();
        vertices = data->TotalVtxCount;
        commands = 0;
        for (int i = 0; i < data->CmdListsCount; ++i) commands += data->CmdLists[i]->CmdBuffer.Size;
    }
    // The pixels the rasteriser shades and blends for the frame: the triangles' areas, overlaps counted as
    // often as they are drawn.
    for (int i = 0; i < ImGui::GetDrawData()->CmdListsCount; ++i) {
        const ImDrawList& list = *ImGui::GetDrawData()->CmdLists[i];
        for (int k = 0; k + 2 < list.IdxBuffer.Size; k += 3) {
            const ImVec2 a = list.VtxBuffer[list.IdxBuffer[k]].pos,
                         b = list.VtxBuffer[list.IdxBuffer[k + 1]].pos,
                         c = list.VtxBuffer[list.IdxBuffer[k + 2]].pos;
            pixels += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5;
        }
    }
    state.counters["vertices"] = vertices;
    state.counters["draws"] = commands;
    state.counters["pixels"] = pixels;
    ImGui::DestroyContext(context);
}
BENCHMARK(BM_HudPaint)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hh::bench
