#pragma once
// Draws the frame at the drawing step: the 3D scene in its passes (ScenePasses: the sun's shadow map, the
// solid meshes of every enabled MeshRenderer lit, shadowed and hazed with distance, the sky behind them,
// see-through meshes, particles, sprites), edge smoothing, then the overlays (the UI, full-screen ads) and
// finally the swap. Only windowed runs have a Renderer; every component works without one.
//
// Without a post-process (no edge smoothing, full resolution, no multisampling) the scene draws straight into
// the window's back buffer; otherwise into an offscreen target that the post-process reads, at the quality's
// internal resolution, and the result lands in the back buffer. The overlays always draw at full size.
//
// The graphics quality ladder (QualityLadder.h) sets the drawing settings; a renderer made with explicit
// settings keeps them until SetQuality or FollowRequestedQuality is called.
//
// Overlays run in `order` (lower first) after the 3D scene, with the GL context current and the frame's
// framebuffer bound with viewport (0, 0, width(), height()), depth test and culling off and alpha blending
// on. Inside an overlay, FillRect and DrawSprite draw simple 2D shapes in window pixels (origin top-left).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/OverlayHost.h"
#include "engine/core/Service.h"
#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/render/Image.h"
#include "engine/render/QualityLadder.h"

namespace hh {

class Window;
class Runtime;
class Scene;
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
    float resolutionScale = 1.0f;  // the 3D scene's size against the window's, 0.25..1
    // Keeps a copy of each finished window frame for LastFrame and Screenshot (a read-back per frame). The
    // game keeps frames only when asked for a screenshot.
    bool keepLastFrame = true;
};

struct RenderStats {
    int drawCalls = 0;
    int batches = 0;  // instanced calls for meshes, both passes
    int meshesDrawn = 0;
    int meshesCulled = 0;
    int shadowCasters = 0;
    int stillShadowCasters = 0;      // of them, held by the kept map of what stands still
    bool stillShadowsDrawn = false;  // whether this frame drew that map again
    int sprites = 0;
    int particles = 0;
    int64_t triangles = 0;        // submitted to the solid and see-through passes
    int64_t shadowTriangles = 0;  // submitted to the sun's shadow map
};

class Renderer : public Service, public OverlayHost {
  public:
    // The window's context must stay alive (and current) for the renderer's whole life.
    explicit Renderer(Window& window, RendererSettings settings = {});
    ~Renderer() override;

    // False when the shaders could not be built (logged); Draw then only clears. The 3D scene's programs are
    // built over the first frames that do not need them (a part a frame), or at once when a frame does.
    bool ready() const { return ready_; }

    void Draw(Runtime& runtime) override;
    // A scene built in the background (the menu behind the splash): its meshes are built and uploaded now, so
    // its first frame finds them ready.
    void SceneBuilt(Runtime& runtime, Scene& scene) override;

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

    // Draws with the steps of a quality from the next frame on. Auto measures the probe scene once per run
    // (at the third frame, behind the splash) and then uses what it picked; until then it draws at Medium.
    void SetQuality(GraphicsQualityLevel quality);
    // Follows the player's choice from now on (GraphicsQuality::Requested, which the settings set from the
    // stored "GraphicsQuality"): a new request shows from the next frame.
    void FollowRequestedQuality() { followRequest_ = true; }
    // Where Auto's pick is kept between runs (the game hands it the preferences): `load` gives the stored
    // text if there is one, `save` keeps a new one. A pick stored under the present MeasureConditions is used
    // without measuring; a bad one, or one measured under other conditions, gets one line and a new
    // measurement, which is then saved.
    struct AutoPickMemory {
        std::function<std::optional<std::string>()> load;
        std::function<void(const std::string&)> save;
    };
    void RememberAutoPick(AutoPickMemory memory) { memory_ = std::move(memory); }
    // What a measurement holds for: the window's drawable size, the GL renderer and version, and the
    // software rasteriser's thread count (LP_NUM_THREADS, else the processors the process may run on).
    std::string MeasureConditions() const;
    // The quality in force: Low, Medium or High (Auto while the renderer keeps explicit settings).
    GraphicsQualityLevel quality() const { return inForce_; }
    // Frames drawn into the window so far.
    uint64_t framesDrawn() const { return frames_; }

  private:
    struct Overlay {
        OverlayId id;
        int order;
        std::shared_ptr<const std::function<void()>>
            draw;  // shared, so the frame's copy of the list is cheap
    };
    // The scene, post-processed, into `out`, using `work` for the raw scene when a post-process needs it.
    void RenderFrame(const Runtime& runtime, RenderTarget& work, RenderTarget& out);
    // Makes `work` ready for a frame into `out` (or frees it when the frame draws straight into `out`); false
    // when the frame cannot be drawn.
    bool PrepareWork(RenderTarget& work, const RenderTarget& out);
    void FxaaInto(const RenderTarget& scene, RenderTarget& out);
    void RunOverlays(RenderTarget& target);
    void DrawQuad2D(unsigned texture, float x, float y, float w, float h, Color color);
    void ApplySteps(const QualitySteps& steps);
    void EnsureShadowMap();
    void FollowRequest();
    // Builds the 3D scene's programs: the next part, or all that are left; false while they are not all
    // there.
    bool EnsureScenePrograms(bool allNow);
    // Draws the probe scene at each quality, highest first, and keeps the first that fits the frame budget.
    GraphicsQualityLevel MeasureQuality();
    void WarmUp(int part);
    // The stored pick, when it holds for the present conditions (logged either way, once per renderer).
    std::optional<GraphicsQualityLevel> StoredAutoPick();

    Window* window_;
    RendererSettings settings_;
    bool ready_ = false;
    std::unique_ptr<RenderGpu> gpu_;
    std::unique_ptr<ScenePasses> scene_;
    std::vector<Overlay> overlays_;
    std::vector<Overlay> running_;  // the room for the frame's copy of the list, kept between frames
    OverlayId nextOverlayId_ = 1;
    int frameWidth_ = 0, frameHeight_ = 0;
    bool haveFrame_ = false;
    Image lastFrame_;
    uint64_t frames_ = 0;
    RenderStats stats_;
    GraphicsQualityLevel requested_ = GraphicsQualityLevel::Auto;
    GraphicsQualityLevel inForce_ = GraphicsQualityLevel::Auto;
    uint64_t requestsSeen_ = 0;
    bool explicitSettings_ = true;  // made with settings and never told a quality
    bool measurePending_ = false;
    int warmUpsDone_ = 0;  // drawings behind the splash so far (WarmUp)
    bool storedPickRead_ = false;
    AutoPickMemory memory_;
    bool followRequest_ = false;
    double firstFrameSeconds_ = 0.0;
    double compileSeconds_ = 0.0;  // spent building shader programs
};

}  // namespace hh
