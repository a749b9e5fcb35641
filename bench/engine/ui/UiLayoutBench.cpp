// Cost of the UI's per-frame work without drawing: laying out a menu-sized canvas (with the transform sync
// the UI service does every frame), hit-testing it, and stepping slider tweens.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerDispatcher.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TweenService.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiLayout.h"

namespace {

// `panels` panels of 4 x 5 buttons, each with an image and a caption: 3 objects per button.
void BuildMenu(hh::Runtime& rt, int panels) {
    hh::GameObject* canvas = rt.CreateObject("Canvas");
    canvas->AddComponent<hh::Canvas>();
    // Each panel puts its buttons in the same places, so more panels means deeper stacks under a
    // point, not a wider menu. One panel makes 42 objects with the canvas, ten make 411.
    for (int p = 0; p < panels; ++p) {
        hh::GameObject* panel = rt.CreateObject("Panel" + std::to_string(p), canvas);
        panel->AddComponent<hh::RectTransform>()->Stretch();
        for (int i = 0; i < 20; ++i) {
            hh::GameObject* b = rt.CreateObject("Button" + std::to_string(i), panel);
            auto* r = b->AddComponent<hh::RectTransform>();
            // Four columns by i % 4 and five rows by i / 4: button 6 is in column 2, row 1, at
            // (150, -120). The 260 x 90 size leaves gaps of 40 and 30.
            r->anchoredPosition = {-450.0f + 300.0f * static_cast<float>(i % 4),
                                   -240.0f + 120.0f * static_cast<float>(i / 4)};
            r->sizeDelta = {260, 90};
            b->AddComponent<hh::UiImage>()->sprite = hh::UiSprite::RoundedRect;
            b->AddComponent<hh::Button>();
            hh::GameObject* label = rt.CreateObject("Label", b);
            label->AddComponent<hh::RectTransform>()->Stretch();
            label->AddComponent<hh::Text>()->text = "LEVEL";
        }
    }
}

void BM_LayoutWithSync(benchmark::State& state) {
    hh::Log::SetEcho(false);
    hh::Runtime rt;
    BuildMenu(rt, static_cast<int>(state.range(0)));
    size_t nodes = 0;
    for (auto _ : state) {
        // The final true asks for the transform sync, which the hit-test benchmark leaves out.
        auto laid = hh::UiLayout::LayoutAll(rt, {1920, 1080}, true);
        nodes = laid.size();
        benchmark::DoNotOptimize(laid.data());
    }
    state.counters["nodes"] = static_cast<double>(nodes);
}
BENCHMARK(BM_LayoutWithSync)->Arg(1)->Arg(10);

void BM_HitTest(benchmark::State& state) {
    hh::Log::SetEcho(false);
    hh::Runtime rt;
    BuildMenu(rt, static_cast<int>(state.range(0)));
    // Laid out once, before the timing, so the loop measures the search through ready nodes alone.
    auto nodes = hh::UiLayout::LayoutAll(rt, {1920, 1080}, false);
    float x = 0;
    for (auto _ : state) {
        // Sweeps the point along the middle of the screen in steps of 37, so it meets buttons and
        // gaps alike. After 1887 comes 1924, just past the right edge, and then 0 again.
        x = x > 1900 ? 0 : x + 37;
        benchmark::DoNotOptimize(hh::PointerDispatcher::HitTest(nodes, {x, 540}));
    }
}
BENCHMARK(BM_HitTest)->Arg(1)->Arg(10);

void BM_SliderTweens(benchmark::State& state) {
    hh::Log::SetEcho(false);
    hh::Runtime rt;
    auto& tweens = hh::TweenService::Of(rt);
    std::vector<hh::Slider*> bars;
    for (int i = 0; i < state.range(0); ++i) {
        auto* s = rt.CreateObject("Bar")->AddComponent<hh::Slider>();
        s->maxValue = 100;
        bars.push_back(s);
    }
    for (auto _ : state) {
        // Resetting the bars and starting their tweens is kept out of the time; every iteration
        // begins with all bars at 0 and new one-second tweens.
        state.PauseTiming();
        for (auto* s : bars) {
            s->SetValue(0);
            tweens.SliderValue(*s, 100, 1.0f, true);
        }
        state.ResumeTiming();
        // Sixty steps of 1/60 s cover the tweens' full second.
        for (int f = 0; f < 60; ++f) tweens.Tweens(rt, 1.0f / 60.0f);
    }
    // An item is one bar advanced by one frame: 64 bars give 3,840 items an iteration.
    state.SetItemsProcessed(state.iterations() * state.range(0) * 60);
}
BENCHMARK(BM_SliderTweens)->Arg(4)->Arg(64);

}  // namespace
