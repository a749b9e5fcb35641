#pragma once
// Draws the frame at the drawing step: the 3D scene in its passes (ScenePasses: the sun's shadow map, the
// solid meshes of every enabled MeshRenderer lit, shadowed and hazed with distance, the sky behind them,
// see-through meshes, sprites), edge smoothing, then the overlays (the UI, full-screen ads) and finally the
// swap. Only windowed runs have a Renderer; every component works without one.
//
// Overlays run in `order` (lower first) after the 3D scene, with the GL context current and the frame's
// framebuffer bound with viewport (0, 0, width(), height()), depth test and culling off and alpha blending
// on. Inside an overlay, FillRect and DrawSprite draw simple 2D shapes in window pixels (origin top-left).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/OverlayHost.h"
#include "engine/core/Service.h"
#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/render/Image.h"

namespace hh {

class Window;
class Runtime;
class GpuMeshCache;
class RenderTarget;
class ScenePasses;
struct RenderGpu;

struct RendererSettings {
    // Antialiasing: edge smoothing after the scene is the default, several times cheaper than multisampling
    // on a software rasteriser; multisampling (msaaSamples > 0) wins when set.
    int msaaSamples = 0;
    bool fxaa = true;
    bool shadows = true;
    bool softShadows = true;  // four filtered taps per pixel instead of one (fixed when made)
    int shadowMapSize = 2048;
    float shadowDistance = 70.0f;  // metres from the camera that receive sun shadows
};

struct RenderStats {
    int drawCalls = 0;
    int batches = 0;  // instanced calls for meshes, both passes
    int meshesDrawn = 0;
    int meshesCulled = 0;
    int shadowCasters = 0;
    int sprites = 0;
    int64_t triangles = 0;
};

class Renderer : public Service, public OverlayHost {
  public:
    // The window's context must stay alive (and current) for the renderer's whole life.
    explicit Renderer(Window& window, RendererSettings settings = {});
    ~Renderer() override;

    // False when the shaders could not be built (logged); Draw then only clears.
    bool ready() const { return ready_; }

    void Draw(Runtime& runtime) override;

    OverlayId AddOverlay(std::function<void()> draw, int order = 0) override;
    void RemoveOverlay(OverlayId id) override;

    // 2D drawing for overlays, in pixels from the top-left corner of the frame.
    void FillRect(float x, float y, float w, float h, Color color);
    void DrawSprite(std::string_view sprite, float x, float y, float w, float h, Color color);
    // Size of the window frame being drawn (or last drawn); inside RenderToImage's overlays, the image's.
    int width() const override { return frameWidth_; }
    int height() const override { return frameHeight_; }

    // The last finished frame, overlays included. Empty before the first frame.
    Image LastFrame() const;
    // Writes LastFrame as PNG; false (logged) when there is no frame yet or the file cannot be written.
    bool Screenshot(const std::string& path);
    // Draws the runtime's scene into an offscreen image of the given size, without touching the window.
    Image RenderToImage(Runtime& runtime, int width, int height, bool withOverlays = false);

    const RenderStats& stats() const { return stats_; }
    RendererSettings& settings() { return settings_; }
    const GpuMeshCache& meshCache() const;

  private:
    struct Overlay {
        OverlayId id;
        int order;
        std::function<void()> draw;
    };
    // The scene, antialiased, into `out` (using `work` for the raw scene when antialiasing needs it).
    void RenderFrame(Runtime& runtime, RenderTarget& work, RenderTarget& out);
    void RunOverlays(RenderTarget& target);
    void Present(RenderTarget& target);
    bool EnsureTargets(RenderTarget& work, RenderTarget& out, int width, int height);
    void DrawQuad2D(unsigned texture, float x, float y, float w, float h, Color color);

    Window* window_;
    RendererSettings settings_;
    bool ready_ = false;
    std::unique_ptr<RenderGpu> gpu_;
    std::unique_ptr<ScenePasses> scene_;
    std::vector<Overlay> overlays_;
    OverlayId nextOverlayId_ = 1;
    int frameWidth_ = 0, frameHeight_ = 0;
    bool haveFrame_ = false;
    uint64_t frames_ = 0;
    RenderStats stats_;
};

}  // namespace hh
