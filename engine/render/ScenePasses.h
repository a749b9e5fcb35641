#pragma once
// The 3D scene of one frame, drawn in passes, each a step with its own input and output:
//
//   gather       enabled mesh renderers  -> meshes in view (solid, see-through), meshes that may cast
//   shadow       the sun, the casters     -> the shadow map fitted to the view, drawn with the casters that
//                                            can throw a shadow into view (or shadows off for the frame);
//                                            what has stood still a while comes from the still map
//                                            (ShadowMap), drawn again only when it must be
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
#include <unordered_map>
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
        std::vector<DrawItem> stillCasters;  // for the still shadow map, on the frames that draw it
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
        std::vector<Batch> solid, seeThrough, casters, stillCasters;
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
    // without sun shadows (the casters are then dropped). Casters held by the still map leave the list;
    // when the still map must be drawn again, those for it go to `lists.stillCasters`.
    bool FitShadows(const View& view, const SunLight& sun, const RendererSettings& settings,
                    DrawLists& lists);
    // Splits the casters into those the still map holds and those drawn each frame; true when the still map
    // must be drawn again (the area left it, or a caster in it moved, changed or went).
    bool SortOutStillCasters(DrawLists& lists);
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

    void ShadowPass(const Batches& batches, bool drawStill, RenderTarget& target);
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
    // What each caster was last frame, to tell what stands still; the still map holds those `inStill`.
    struct CasterTrack {
        Mat4 model;
        const GpuMesh* gpu = nullptr;
        uint64_t contentHash = 0;
        uint64_t changed = 0;  // the shadow frame it last moved or changed in
        uint64_t seen = 0;     // the shadow frame it was last a caster in
        bool inStill = false;
    };
    // A caster this many shadow frames unchanged counts as standing still.
    static constexpr uint64_t kStillFrames = 30;
    std::unordered_map<const MeshRenderer*, CasterTrack> casterTracks_;
    uint64_t shadowFrame_ = 0;
    size_t stillMembers_ = 0;
    std::vector<CasterTrack*> trackOf_;  // each caster's track, for the frame being sorted
    // Kept between frames for their capacity.
    DrawLists lists_;
    Batches batches_;
    std::vector<SpriteItem> sprites_;
    std::vector<float> particleData_;  // per particle: centre and size, colour
};

}  // namespace hh
