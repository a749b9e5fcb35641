#include "engine/ui/UiService.h"

#include <imgui.h>

#include <algorithm>
#include <future>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/core/OverlayHost.h"
#include "engine/core/Runtime.h"
#include "engine/device/Screen.h"
#include "engine/input/InputService.h"
#include "engine/ui/UiGlRenderer.h"
#include "engine/ui/UiPainter.h"

namespace hh {

namespace {

// The glyph atlas with the faces the painter draws with, baked (one byte a texel) and without the font
// files' copies it was made from.
struct BakedFonts {
    std::unique_ptr<ImFontAtlas> atlas;
    std::unique_ptr<UiPainter> painter;
};

BakedFonts BakeFonts() {
    BakedFonts baked{std::make_unique<ImFontAtlas>(), std::make_unique<UiPainter>()};
    baked.atlas->Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
    baked.painter->LoadFonts(*baked.atlas);
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    baked.atlas->GetTexDataAsAlpha8(&pixels, &width, &height);
    baked.atlas->ClearInputData();
    return baked;
}

// The atlas a worker is baking ahead of the first drawn frame. No ImGui context exists while it runs.
std::mutex aheadMutex;
std::future<BakedFonts> ahead;

BakedFonts TakeBakedFonts() {
    std::future<BakedFonts> pending;
    {
        std::lock_guard lock(aheadMutex);
        pending = std::move(ahead);
    }
    return pending.valid() ? pending.get() : BakeFonts();
}

}  // namespace

UiService::UiService() = default;

void UiService::BakeFontsAhead() {
    std::lock_guard lock(aheadMutex);
    if (!ahead.valid()) ahead = std::async(std::launch::async, BakeFonts);
}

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
    const std::vector<UiNode>& nodes = UiLayout::LayoutAll(runtime, laidOutFor_, true, layout_);
    laidOut_ = true;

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
    BakedFonts fonts = TakeBakedFonts();
    atlas_ = std::move(fonts.atlas);
    painter_ = std::move(fonts.painter);
    ImGuiContext* previous = ImGui::GetCurrentContext();
    imgui_ = ImGui::CreateContext(atlas_.get());
    ImGui::SetCurrentContext(imgui_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the game keeps no ImGui settings file
    io.LogFilename = nullptr;
    io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
    io.BackendRendererName = "harborhaul";
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    // The atlas goes to GL once; its pixels on this side are not needed again.
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    atlas_->GetTexDataAsAlpha8(&pixels, &width, &height);
    gl_ = std::make_unique<UiGlRenderer>();
    uintptr_t texture = 0;
    const bool ok = gl_->Start(pixels, width, height, texture);
    atlas_->SetTexID(reinterpret_cast<ImTextureID>(texture));
    atlas_->ClearTexData();
    ImGui::SetCurrentContext(previous);
    if (!ok) {
        Log::Error("UI: the overlay's GL programs could not be built; the UI is not drawn");
        StopImGui();
        imguiFailed_ = true;
    }
    return ok;
}

void UiService::StopImGui() {
    if (!imgui_) return;
    if (gl_) gl_->Stop();
    gl_.reset();
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::DestroyContext(imgui_);
    ImGui::SetCurrentContext(previous == imgui_ ? nullptr : previous);
    imgui_ = nullptr;
    painter_.reset();
    atlas_.reset();  // not the context's: it was handed in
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
        painter_->Paint(*ImGui::GetWindowDrawList(), layout_.nodes(), screen);
    }
    ImGui::End();
    ImGui::PopStyleVar(2);
    ImGui::Render();
    const ImDrawData& data = *ImGui::GetDrawData();
    gl_->Draw(data, static_cast<int>(data.DisplaySize.x * data.FramebufferScale.x),
              static_cast<int>(data.DisplaySize.y * data.FramebufferScale.y));
    ImGui::SetCurrentContext(previous);
}

}  // namespace hh
