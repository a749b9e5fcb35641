#include "app/StatsOverlay.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputService.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

namespace hh {

void StatsOverlay::Input(Runtime& runtime) {
    // Over a modal dialog too: the figures are the program's, not the game's.
    const auto* input = runtime.GetService<InputService>();
    if (input && input->ProgramKeyWentDown(Key::F3)) Show(runtime, !shown_);
}

// The panel at the middle of the right edge, between the pause button and the pedals (the level HUD keeps
// the corners, the top and the speedometer at the bottom), made the first time it is shown (again after the
// runtime changed).
GameObject* StatsOverlay::Panel(Runtime& runtime) {
    if (owner_ == &runtime)
        for (GameObject* root : runtime.survivingScene().Roots())
            if (!root->IsRemoved() && root->name == kCanvasName)
                if (Transform* panel = root->transform().Find("Panel")) return &panel->gameObject();
    owner_ = &runtime;
    GameObject* canvasObject = runtime.CreateObject(kCanvasName);
    canvasObject->AddComponent<Canvas>()->sortingOrder = kSortingOrder;
    runtime.DontDestroyOnLoad(canvasObject);
    GameObject* panel = runtime.CreateObject("Panel", canvasObject);
    auto* rect = panel->AddComponent<RectTransform>();
    rect->SetAnchors({1.0f, 0.5f}, {1.0f, 0.5f});
    rect->pivot = {1.0f, 0.5f};
    rect->anchoredPosition = {-12.0f, 0.0f};
    rect->sizeDelta = {330.0f, 132.0f};
    auto* back = panel->AddComponent<UiImage>();
    back->color = Color(0.05f, 0.06f, 0.08f, 0.72f);
    back->sprite = UiSprite::RoundedRect;
    back->cornerRadius = 8.0f;
    back->raycastTarget = false;  // it never takes a click from the game under it
    GameObject* figures = runtime.CreateObject("Figures", panel);
    auto* figuresRect = figures->AddComponent<RectTransform>();
    figuresRect->Stretch();
    figuresRect->sizeDelta = {-24.0f, -16.0f};
    auto* text = figures->AddComponent<Text>();
    text->fontSize = 20.0f;
    text->color = Color(0.85f, 0.95f, 0.85f, 1.0f);
    text->alignment = TextAnchor::UpperLeft;
    text->wrap = false;
    return panel;
}

void StatsOverlay::Show(Runtime& runtime, bool on) {
    shown_ = on;
    if (!on && owner_ != &runtime) return;  // never made here: nothing to hide
    if (GameObject* panel = Panel(runtime)) panel->SetActive(on);
}

void StatsOverlay::Draw(Runtime& runtime) {
    // Gathered whether shown or not, so the first figures after F3 are already whole.
    const Runtime::FrameCost& cost = runtime.lastFrameCost();
    const double now = runtime.time().unscaledTime;
    if (windowStart_ < 0.0 || now < windowStart_) {
        windowStart_ = now;  // a window holds the frames that end after its start
    } else {
        ++frames_;
        frameSum_ += cost.frame;
        physicsSum_ += cost.physics;
        frameWorst_ = std::max(frameWorst_, cost.frame);
    }
    if (frames_ > 0 && now - windowStart_ >= kWindow) {
        fps_ = frames_ / (now - windowStart_);
        frameMean_ = frameSum_ / frames_;
        frameWorstShown_ = frameWorst_;
        physicsMean_ = physicsSum_ / frames_;
        frames_ = 0;
        frameSum_ = physicsSum_ = frameWorst_ = 0.0;
        windowStart_ = now;
    }
    if (!shown_) return;
    if (GameObject* panel = Panel(runtime))
        if (Transform* figures = panel->transform().Find("Figures"))
            if (Text* text = figures->gameObject().GetComponent<Text>()) text->text = Figures(runtime);
}

std::string StatsOverlay::Figures(const Runtime& runtime) const {
    char draws[32] = "-";
    if (renderer_) std::snprintf(draws, sizeof draws, "%d", renderer_->stats().drawCalls);
    char out[256];
    std::snprintf(out, sizeof out,
                  "%.0f fps\nframe %.2f ms (worst %.2f)\nscene p99 %.2f ms\nphysics %.2f ms\ndraw calls %s",
                  fps_, frameMean_ * 1e3, frameWorstShown_ * 1e3,
                  runtime.sceneFrameTimes().Percentile(0.99) * 1e3, physicsMean_ * 1e3, draws);
    return out;
}

}  // namespace hh
