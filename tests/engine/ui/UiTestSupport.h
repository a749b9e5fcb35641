#pragma once
// Shared by the UI tests: a headless runtime with the input, UI and tween services, a registry that knows the
// UI components and a recording test component, and builders for canvases and widgets.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/OperationBinding.h"
#include "engine/device/Screen.h"
#include "engine/input/InputService.h"
#include "engine/input/TouchControls.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/OnScreenDriveButton.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/TweenService.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiService.h"

namespace hh::test {

// Writes down what happened to it, with the frame number, so tests can check when bound calls ran.
class Recorder : public Component {
    HH_COMPONENT(Recorder)
  public:
    std::vector<std::string> events;
    bool recordUpdates = false;
    std::string lastText;
    float lastFloat = -1.0f;
    bool lastFlag = false;

    void Update() override {
        if (recordUpdates) events.push_back("update@" + std::to_string(Time::FrameCount()));
    }
    void Hit() { events.push_back("hit@" + std::to_string(Time::FrameCount())); }
    void Say(const std::string& s) {
        lastText = s;
        events.push_back("say:" + s);
    }
    void Value(float v) {
        lastFloat = v;
        events.push_back("value:" + std::to_string(v));
    }
    void Flag(bool b) {
        lastFlag = b;
        events.push_back(b ? "flag:on" : "flag:off");
    }

    static void describe(Describer<Recorder>& d) {
        d.operation("Hit", &Recorder::Hit)
            .operation("Say", &Recorder::Say)
            .operation("Value", &Recorder::Value)
            .operation("Flag", &Recorder::Flag);
    }
};

class UiTest : public ::testing::Test {
  protected:
    static constexpr float kStep = 1.0f / 60.0f;

    UiTest() {
        Log::SetEcho(false);
        Screen::Reset();
        TouchControls::ReleaseAll();
        RegisterUiComponents(registry);
        registry.Add<Recorder>();
        input = runtime.AddService(std::make_unique<InputService>());
        ui = &UiService::Of(runtime);
        tweens = &TweenService::Of(runtime);
        recorderObject = runtime.CreateObject("Recorder");
        recorder = recorderObject->AddComponent<Recorder>();
    }
    ~UiTest() override {
        Screen::Reset();
        TouchControls::ReleaseAll();
    }

    void Frame(float step = kStep) { runtime.Frame(step); }
    void Frames(int n, float step = kStep) {
        for (int i = 0; i < n; ++i) runtime.Frame(step);
    }

    OperationBinding Bind(const char* operation, OperationArgument argument = {}) {
        OperationBinding b(recorderObject, "Recorder", operation, std::move(argument));
        b.registry = &registry;
        return b;
    }

    GameObject* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
        GameObject* o = runtime.CreateObject(name);
        Canvas* c = o->AddComponent<Canvas>();
        c->sortingOrder = sortingOrder;
        return o;
    }
    // A rectangle of `size` whose pivot sits `position` from the parent's centre (anchors and pivot centred).
    GameObject* MakeRect(GameObject* parent, const std::string& name, Vec2 position, Vec2 size) {
        GameObject* o = runtime.CreateObject(name, parent);
        RectTransform* r = o->AddComponent<RectTransform>();
        r->anchoredPosition = position;
        r->sizeDelta = size;
        return o;
    }
    GameObject* MakeButton(GameObject* parent, const std::string& name, Vec2 position, Vec2 size) {
        GameObject* o = MakeRect(parent, name, position, size);
        o->AddComponent<UiImage>()->sprite = UiSprite::RoundedRect;
        o->AddComponent<Button>()->onClick.push_back(Bind("Say", name));
        return o;
    }

    // The pointer, as the mouse reports it; seen at the next frame's input step.
    void PointerTo(Vec2 p) { input->InjectMousePosition(static_cast<int>(p.x), static_cast<int>(p.y)); }
    void PointerDown() { input->InjectMouseButton(0, true); }
    void PointerUp() { input->InjectMouseButton(0, false); }
    // Press at `from`, move to `to` in `steps` frames, release, then one more frame for the queued calls.
    void DragPointer(Vec2 from, Vec2 to, int steps) {
        PointerTo(from);
        Frame();
        PointerDown();
        Frame();
        for (int i = 1; i <= steps; ++i) {
            float t = static_cast<float>(i) / static_cast<float>(steps);
            PointerTo({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
            Frame();
        }
        PointerUp();
        Frame();
        Frame();
    }
    void ClickAt(Vec2 p) {
        PointerTo(p);
        Frame();
        PointerDown();
        Frame();
        PointerUp();
        Frame();
        Frame();
    }

    UiRect RectOf(const GameObject* o) {
        auto r = UiLayout::ScreenRectOf(*o, UiService::ScreenSize());
        EXPECT_TRUE(r.has_value()) << o->name << " is under no canvas";
        return r.value_or(UiRect{});
    }

    ComponentRegistry registry;
    Runtime runtime;  // after the registry, so it goes first
    InputService* input = nullptr;
    UiService* ui = nullptr;
    TweenService* tweens = nullptr;
    GameObject* recorderObject = nullptr;
    Recorder* recorder = nullptr;
};

}  // namespace hh::test
