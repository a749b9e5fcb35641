#pragma once
// The 3D scene of one frame, drawn in passes, each a step with its own input and output:
//
//   gather       enabled mesh renderers  -> meshes in view (solid, see-through), meshes that may cast
//   shadow       the sun, the casters     -> the shadow map fitted to the view, drawn with the casters that
//                                            can throw a shadow into view (or shadows off for the frame)
//   solid        solid meshes in view     -> lit, shadowed, hazed colour and depth, nearest batches first
//   sky          the depth of the solids  -> the sky gradient and the sun wherever nothing solid was drawn
//   see-through  see-through meshes       -> blended far to near over the rest, depth left as it was
//   particles    enabled particle systems -> camera-facing soft quads, instanced, one call per system
//   sprites      enabled sprite renderers -> quads in view, blended by sorting order, then far to near
//
// The meshes of the first three passes are grouped into instanced batches and uploaded once per frame.
// The UI and other overlays are the renderer's business, after this. Internal to the renderer; needs its GL
// context current.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/math/Vec3.h"

namespace hh {

class Camera;
class GpuMesh;
class MeshRenderer;
class RenderSettings;
class RenderTarget;
class Runtime;
class SpriteRenderer;
struct RenderGpu;
struct RenderStats;
struct RendererSettings;

class ScenePasses {
  public:
    explicit ScenePasses(RenderGpu& gpu) : gpu_(&gpu) {}

    // Clears the target and draws the scene the runtime's drawing camera sees into it; with no camera, or
    // programs that failed to build, only the clear. The counts go to `stats`.
    void Draw(const Runtime& runtime, RenderTarget& target, bool ready, const RendererSettings& settings,
              RenderStats& stats);

    // What every pass of a frame looks through.
    struct View {
        const Camera* camera;
        const RenderSettings* env;
        float aspect;
        Vec3 position;
        Quat rotation;
        Vec3 forward;
        Mat4 viewProjection;
        Vec3 planeNormals[6];  // the view volume, for culling
        float planeOffsets[6];
        float time;         // seconds of unscaled time, for what moves by itself (waves, clouds)
        float focalPixels;  // pixels on the target that one metre covers one metre from the eye
    };
    // The scene's sun, or the default one when it has no light.
    struct SunLight {
        bool fromScene;  // a Light of the scene (the sky draws its disc only then)
        Vec3 toLight;    // unit vector toward the sun
        Color color;
        float intensity;
        bool castsShadows;
        float shadowStrength;
    };
    // One mesh renderer's draw.
    struct DrawItem {
        const GpuMesh* gpu;
        const MeshRenderer* renderer;
        Mat4 model;
        Vec3 center;  // world box, for culling and sorting
        Vec3 extents;
        bool mirrored;
        float distance;  // along the view axis
        bool water;
    };
    struct DrawLists {
        std::vector<DrawItem> solid, seeThrough, casters;
    };
    // Per-instance data in the shared instance buffer.
    struct Instance {
        float model[16];
        float normal[9];
        float tint[4];
        float emissive[4];
        float material[4];  // specular, shininess, unlit, receives shadows
    };
    // A run of instances of one GPU mesh, drawn with one call.
    struct Batch {
        const GpuMesh* gpu;
        bool mirrored;
        bool water;    // drawn with the sea's program
        size_t first;  // index into Batches::instances
        size_t count;
        uint32_t lampMask = ~0u;  // the frame's lamps whose reach touches one of the instances
    };
    struct Batches {
        std::vector<Instance> instances;
        std::vector<Batch> solid, seeThrough, casters;
    };
    // The lamps that light this frame, nearest first.
    struct PointLights {
        int count = 0;
        float places[8 * 4];  // position, range
        float colors[8 * 3];
    };
    struct SpriteItem {
        const SpriteRenderer* sprite;
        Mat4 model;
        float distance;
    };

  private:
    static void Clear(RenderTarget& target, const Camera* camera, const RenderSettings& env);
    static View MakeView(const Camera& camera, const RenderSettings& env, const RenderTarget& target);
    static SunLight FindSun(const Runtime& runtime);
    static void FindPointLights(const Runtime& runtime, const View& view, PointLights& out);

    void Gather(const Runtime& runtime, const View& view, DrawLists& out);
    // Fits the shadow map and keeps the casters whose shadow can land in view; false when the frame draws
    // without sun shadows (the casters are then dropped).
    bool FitShadows(const View& view, const SunLight& sun, const RendererSettings& settings,
                    std::vector<DrawItem>& casters);
    // Batches of all three mesh passes into `out`, their instances uploaded, each lit batch with the lamps
    // that reach it. Sorts the lists.
    void BuildBatches(DrawLists& lists, const PointLights& lamps, Batches& out);
    // Lit batches (with `lamps`) are ordered nearest first; casters stay in mesh order.
    void AppendBatches(std::vector<DrawItem>& items, std::vector<Batch>& out, const PointLights* lamps,
                       std::vector<Instance>& instances);
    // Hands the lamps of `mask` to the program in use: a lamp adds nothing beyond its reach, so leaving out
    // those that reach none of a batch's meshes changes no pixel and saves the shading for them.
    void GiveLamps(uint32_t mask, bool water);
    void DrawBatches(const std::vector<Batch>& batches, bool shadowPass);

    void ShadowPass(const std::vector<Batch>& casters, RenderTarget& target);
    void SolidPass(const View& view, const SunLight& sun, bool shadows, const std::vector<Batch>& solid);
    void SkyPass(const View& view, const SunLight& sun);
    void SeeThroughPass(const std::vector<Batch>& seeThrough);
    void ParticlePass(const Runtime& runtime, const View& view);
    void GatherSprites(const Runtime& runtime, const View& view, std::vector<SpriteItem>& out);
    void SpritePass(const View& view, std::vector<SpriteItem>& sprites);

    RenderGpu* gpu_;
    RenderStats* stats_ = nullptr;  // of the frame being drawn
    bool lamps_ = false;            // whether the frame being drawn adds lamps
    PointLights frameLamps_;        // and which
    // Triangles handed to GL since the last flush (DrawBatches), against how many make a flush worth it.
    static constexpr int64_t kTrianglesPerFlush = 20000;
    int64_t unflushedTriangles_ = 0;
    uint32_t lampsGiven_[2] = {};  // the lamps the mesh and sea programs were last given (DrawBatches)
    // Kept between frames for their capacity.
    DrawLists lists_;
    Batches batches_;
    std::vector<SpriteItem> sprites_;
    std::vector<float> particleData_;  // per particle: centre and size, colour
};

}  // namespace hh
