#include "engine/ui/UiService.h"

#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/OverlayHost.h"
#include "engine/core/Runtime.h"
#include "engine/device/Screen.h"
#include "engine/input/InputService.h"
#include "engine/ui/UiPainter.h"

namespace hh {

UiService::UiService() = default;

UiService::~UiService() {
    // Services go in reverse order of addition; the renderer may already be gone, so ask the runtime.
    if (runtime_ && renderer_ && overlay_ && runtime_->GetService<OverlayHost>() == renderer_)
        renderer_->RemoveOverlay(overlay_);
    StopImGui();
}

UiService& UiService::Of(Runtime& runtime) {
    if (auto* s = runtime.GetService<UiService>()) return *s;
    return *runtime.AddService(std::make_unique<UiService>());
}

Vec2 UiService::ScreenSize() {
    return {static_cast<float>(std::max(1, Screen::Width())),
            static_cast<float>(std::max(1, Screen::Height()))};
}

std::vector<UiNode> UiService::Layout(const Runtime& runtime) const {
    return UiLayout::LayoutAll(runtime, ScreenSize(), false);
}

GameObject* UiService::HitTest(const Runtime& runtime, Vec2 screenPoint) const {
    auto nodes = Layout(runtime);
    int i = PointerDispatcher::HitTest(nodes, screenPoint);
    return i >= 0 ? nodes[static_cast<size_t>(i)].object : nullptr;
}

void UiService::SceneUnloading(Runtime&, Scene&) {
    laidOut_ = false;
    pointer_.Reset();
}

void UiService::EndFrame(Runtime&) {
    laidOut_ = false;  // removals have run: the nodes may point at objects that are gone
}

void UiService::Draw(Runtime& runtime) {
    runtime_ = &runtime;
    laidOutFor_ = ScreenSize();
    UiLayout::LayoutAll(runtime, laidOutFor_, true, nodes_, canvases_);
    laidOut_ = true;
    const std::vector<UiNode>& nodes = nodes_;

    PointerSample sample;
    if (InputService* input = runtime.GetService<InputService>()) {
        if (input->mouseDelta() != Vec2{} || input->MouseButtonHeld(0) || input->MouseButtonWentUp(0))
            pointerKnown_ = true;
        sample.position = input->mousePosition();
        sample.held = input->MouseButtonHeld(0);
        sample.known = pointerKnown_;
    }
    pointer_.Process(nodes, sample);

    OverlayHost* renderer = runtime.GetService<OverlayHost>();
    if (renderer && renderer != renderer_ && !imguiFailed_) {
        renderer_ = renderer;
        overlay_ = renderer->AddOverlay([this] { DrawOverlay(); });
    }
}

bool UiService::StartImGui() {
    IMGUI_CHECKVERSION();
    ImGuiContext* previous = ImGui::GetCurrentContext();
    imgui_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(imgui_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the game keeps no ImGui settings file
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    painter_ = std::make_unique<UiPainter>();
    painter_->LoadFonts();
    // Bake the atlas now in the format the GL backend uploads, and drop the font files' copies it was made
    // from (some 7 MB) before the upload makes its own copy; the game never rebuilds the atlas.
    unsigned char* atlas = nullptr;
    int atlasWidth = 0, atlasHeight = 0;
    io.Fonts->GetTexDataAsRGBA32(&atlas, &atlasWidth, &atlasHeight);
    io.Fonts->ClearInputData();
    atlasPixelsFreed_ = false;
    // The window's context is OpenGL 3.3 core.
    const bool ok = ImGui_ImplOpenGL3_Init("#version 330 core");
    ImGui::SetCurrentContext(previous);
    if (!ok) {
        Log::Error("UI: the OpenGL backend of Dear ImGui could not start; the UI is not drawn");
        ImGui::DestroyContext(imgui_);
        imgui_ = nullptr;
        painter_.reset();
        imguiFailed_ = true;
    }
    return ok;
}

void UiService::StopImGui() {
    if (!imgui_) return;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(imgui_);
    ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext(imgui_);
    ImGui::SetCurrentContext(previous == imgui_ ? nullptr : previous);
    imgui_ = nullptr;
}

void UiService::DrawOverlay() {
    if (!runtime_ || !renderer_) return;
    if (!imgui_ && (imguiFailed_ || !StartImGui())) return;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(imgui_);

    ImGuiIO& io = ImGui::GetIO();
    const Vec2 screen = ScreenSize();
    io.DisplaySize = ImVec2(screen.x, screen.y);
    // Layout is in screen pixels; the frame may be denser on high-density displays.
    if (renderer_->width() > 0 && renderer_->height() > 0)
        io.DisplayFramebufferScale = ImVec2(renderer_->width() / screen.x, renderer_->height() / screen.y);
    io.DeltaTime = std::max(1e-4f, runtime_->time().unscaledDeltaTime);

    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    // One full-screen, see-through window that takes no input: the game's widgets do their own hit-testing.
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
    ImGui::SetNextWindowSize(io.DisplaySize);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::Begin("##HarborHaulUi", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoBackground |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                     ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoNav);
    // The frame's layout from the drawing step when it was made for this size (a screenshot may ask for
    // another); nothing moves UI objects between that step and the overlay.
    if (!laidOut_ || !(laidOutFor_ == screen)) {
        UiLayout::LayoutAll(*runtime_, screen, false, overlayNodes_, canvases_);
        painter_->Paint(*ImGui::GetWindowDrawList(), overlayNodes_, screen);
    } else {
        painter_->Paint(*ImGui::GetWindowDrawList(), nodes_, screen);
    }
    ImGui::End();
    ImGui::PopStyleVar(2);
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    // The first frame uploaded the glyph atlas: its pixels on this side are not needed again (some 10 MB).
    if (!atlasPixelsFreed_) {
        io.Fonts->ClearTexData();
        atlasPixelsFreed_ = true;
    }
    ImGui::SetCurrentContext(previous);
}

}  // namespace hh
