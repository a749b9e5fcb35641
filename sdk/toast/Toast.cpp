/*
 * Keeps one toast for the whole process in a single static state. ShowLong builds the box on first
 * use, or again when the object or the runtime has changed, then stores the new text and start
 * time and resizes the box. CurrentText decides from the clock alone whether that text still
 * counts as showing. ToastView polls it to deactivate the box, and the next ShowLong activates it
 * again.
 */
#include "sdk/toast/Toast.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/RectTransform.h"
#include "sdk/common/SdkUi.h"
#include "sdk/toast/ToastView.h"

namespace hh {

namespace {

constexpr float kFontSize = 28.0f;
constexpr float kMaxWidth = 1100.0f;
constexpr float kPadding = 60.0f;
constexpr float kLineHeight = 40.0f;

struct ToastState {
    std::string text;
    double shownAt = 0.0;        // the runtime's unscaled time
    Runtime* runtime = nullptr;  // whose clock shownAt is on
    Ref<GameObject> object;      // empty once its runtime is gone: then no toast is showing
    Ref<Text> label;
};

ToastState& State() {
    static ToastState state;
    return state;
}

// DejaVu Sans averages under half its size per character of a sentence.
Vec2 BoxFor(const std::string& text) {
    // size() counts bytes. 100 of them give 100 * 28 * 0.46 + 60 = 1348, so the width is held at
    // 1100 and ceil(1348 / 1100) = 2 lines make the box 110 high.
    const float natural = static_cast<float>(text.size()) * kFontSize * 0.46f + kPadding;
    const float width = std::clamp(natural, 200.0f, kMaxWidth);
    const float lines = std::ceil(natural / kMaxWidth);
    return {width, lines * kLineHeight + 30.0f};
}

}  // namespace

void Toast::ShowLong(const std::string& text) {
    Runtime* runtime = Runtime::Current();
    if (!runtime) {
        Log::Warning("toast: no runtime to show \"" + text + "\"");
        return;
    }
    ToastState& s = State();
    if (!s.object || s.runtime != runtime) {
        using namespace sdkui;
        GameObject* canvas = RootCanvas(*runtime, kCanvasName, kToastCanvasOrder);
        GameObject* box = Node(*canvas, "Toast", {0.5f, 0.0f}, {0.0f, 90.0f}, {200.0f, 70.0f});
        Paint(*box, Color(0.13f, 0.13f, 0.13f, 0.92f), UiSprite::RoundedRect, 35.0f)->raycastTarget = false;
        GameObject* label = Fill(*box, "Text");
        label->GetComponent<RectTransform>()->sizeDelta = {-40.0f, -10.0f};
        s.label = Label(*label, "", kFontSize, Color::White());
        box->AddComponent<ToastView>();
        s.object = box;
        s.runtime = runtime;
    }
    s.text = text;
    s.shownAt = runtime->time().unscaledTime;
    if (Text* label = s.label.get()) label->text = text;
    s.object->GetComponent<RectTransform>()->sizeDelta = BoxFor(text);
    s.object->SetActive(true);
}

std::string Toast::CurrentText() {
    const ToastState& s = State();
    Runtime* runtime = Runtime::Current();
    // The stored runtime is only compared here, not dereferenced.
    if (!runtime || runtime != s.runtime || !s.object || s.text.empty()) return "";
    // The tolerance lets a sum of frame times that lands just under 3.5 s count as expired.
    if (runtime->time().unscaledTime - s.shownAt >= kLongSeconds - 1e-6) return "";
    return s.text;
}

}  // namespace hh
