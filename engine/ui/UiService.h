#pragma once
// The UI's place in the frame. At the drawing step it lays out every drawn canvas (keeping the UI objects'
// transforms in step with their rectangles), feeds the pointer from the input service to the widgets, and,
// when the run has a renderer, draws the canvases with Dear ImGui as an overlay after the 3D scene. Headless
// runs make no ImGui context at all; layout, hit-testing, clicks and drags work the same.
#include <memory>
#include <vector>

#include "engine/core/Service.h"
#include "engine/ui/PointerDispatcher.h"
#include "engine/ui/UiLayout.h"

struct ImGuiContext;
struct ImFontAtlas;

namespace hh {

class Canvas;
class GameObject;
class OverlayHost;
class UiPainter;
class UiGlRenderer;

class UiService : public Service {
  public:
    UiService();
    ~UiService() override;

    // The runtime's UI service, added when it has none.
    static UiService& Of(Runtime& runtime);
    // The size the UI is laid out for: the screen's, in pixels.
    static Vec2 ScreenSize();
    // Starts baking the UI's glyph atlas on a worker, so a run that will draw has it ready by its first
    // frame (call before opening the window). A UI service that draws takes it; without this call the
    // first drawn frame bakes it.
    static void BakeFontsAhead();

    void Draw(Runtime& runtime) override;
    void EndFrame(Runtime& runtime) override;
    void SceneUnloading(Runtime& runtime, Scene& scene) override;

    // Every drawn canvas laid out as it stands now, bottom-most node first.
    std::vector<UiNode> Layout(const Runtime& runtime) const;
    // The top-most object under a screen point that catches the pointer, or nullptr.
    GameObject* HitTest(const Runtime& runtime, Vec2 screenPoint) const;
    const PointerDispatcher& pointer() const { return pointer_; }
    // An ImGui context exists (the run draws).
    bool drawing() const { return imgui_ != nullptr; }

  private:
    void DrawOverlay();
    bool StartImGui();
    void StopImGui();

    Runtime* runtime_ = nullptr;
    OverlayHost* renderer_ = nullptr;
    unsigned overlay_ = 0;
    ImGuiContext* imgui_ = nullptr;
    bool imguiFailed_ = false;
    std::unique_ptr<ImFontAtlas> atlas_;
    std::unique_ptr<UiPainter> painter_;
    std::unique_ptr<UiGlRenderer> gl_;
    // The drawing step's layout, kept for the overlay of the same frame and as the start of the next one.
    UiLayoutMemo layout_;
    Vec2 laidOutFor_;
    bool laidOut_ = false;
    std::vector<UiNode> overlayNodes_;  // a layout for another size (a screenshot's)
    std::vector<Canvas*> canvases_;
    PointerDispatcher pointer_;
    bool pointerKnown_ = false;
};

}  // namespace hh
