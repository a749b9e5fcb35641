#include "engine/render/Renderer.h"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <sstream>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualityProbe.h"
#include "engine/render/RenderGpu.h"
#include "engine/render/ScenePasses.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Window.h"

namespace hh {

namespace {

constexpr int kCollectEveryFrames = 120;
constexpr uint64_t kMeasureAtFrame = 2;
constexpr int kProbeFrames = 4;
// The probe's drawing must leave room in a 60 fps frame for the UI, the game and the swap.
constexpr double kProbeBudgetSeconds = 0.0105;
constexpr float kMinResolutionScale = 0.25f;
constexpr int kWarmUpPixels = 4;

// Whether the frame draws anything beyond a flat clear (a 2D start-up screen does not).
bool NeedsScenePrograms(const Runtime& runtime) {
    const Camera* camera = Camera::Drawing(runtime);
    return camera &&
           (camera->clearSky || runtime.Index<MeshRenderer>().size() > 0 ||
            runtime.Index<SpriteRenderer>().size() > 0 || runtime.Index<ParticleSystem>().size() > 0);
}

std::string GlString(GLenum name) {
    const GLubyte* text = glGetString(name);
    return text ? reinterpret_cast<const char*>(text) : "?";
}

// A stored text as one log line can show it: short, without control characters.
std::string Shown(std::string text) {
    constexpr size_t kMost = 120;
    if (text.size() > kMost) text = text.substr(0, kMost) + "...";
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20) c = '?';
    return text;
}

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// ------------------------------------------------------------------------------------------ set-up

Renderer::Renderer(Window& window, RendererSettings settings) : window_(&window), settings_(settings) {
    window_->MakeCurrent();
    gpu_ = std::make_unique<RenderGpu>();
    scene_ = std::make_unique<ScenePasses>(*gpu_);
    const double buildStart = SteadySeconds();
    ready_ = gpu_->Build(settings_.softShadows);
    if (!ready_) return;
    compileSeconds_ = SteadySeconds() - buildStart;
}

// Made at the first frame that draws shadows, and again when the quality changes its size: a map made at the
// start and replaced by a smaller one at once would still count in the program's peak memory.
void Renderer::EnsureShadowMap() {
    if (!settings_.shadows || !ready_) return;
    if (gpu_->shadowMap.size() == std::max(16, settings_.shadowMapSize)) return;
    if (!gpu_->shadowMap.Ensure(settings_.shadowMapSize)) {
        Log::Warning("renderer: the driver refuses a shadow map; drawing without sun shadows");
        settings_.shadows = false;
    }
}

// The GL objects go after this, while the context is still current.
Renderer::~Renderer() {
    window_->MakeCurrent();
    if (frames_ < 2) return;
    const double seconds = SteadySeconds() - firstFrameSeconds_;
    std::ostringstream line;
    line << "renderer: drew " << frames_ << " frames in " << std::fixed << std::setprecision(1) << seconds
         << " s (" << std::setprecision(1) << static_cast<double>(frames_ - 1) / std::max(seconds, 1e-6)
         << " fps) at " << GraphicsQuality::Name(inForce_) << " quality";
    Log::Info(line.str());
}

// ------------------------------------------------------------------------------------------ quality

void Renderer::SetQuality(GraphicsQualityLevel quality) {
    explicitSettings_ = false;
    requested_ = quality;
    GraphicsQualityLevel use = quality;
    if (quality == GraphicsQualityLevel::Auto) {
        // Not measured yet in this run: what was measured before on this machine, else Medium until the
        // measurement settles it.
        std::optional<GraphicsQualityLevel> picked = GraphicsQuality::AutoPick();
        if (!picked) {
            picked = StoredAutoPick();
            if (picked)
                GraphicsQuality::ReportAutoPick(*picked);
            else
                measurePending_ = true;
        }
        use = picked.value_or(GraphicsQualityLevel::Medium);
    }
    if (use == inForce_) return;
    ApplySteps(StepsOf(use));
    inForce_ = use;
    Log::Info(std::string("renderer: drawing at ") + std::string(GraphicsQuality::Name(use)) + " quality" +
              (quality == GraphicsQualityLevel::Auto ? " (Auto)" : ""));
}

void Renderer::ApplySteps(const QualitySteps& steps) {
    settings_.fxaa = steps.fxaa;
    settings_.msaaSamples = 0;
    settings_.shadowDistance = steps.shadowDistance;
    settings_.resolutionScale = steps.resolutionScale;
    if (!ready_) return;
    window_->MakeCurrent();
    gpu_->softShadowsWanted = steps.softShadows;
    // Mesh programs not built yet are built the right way when their turn comes.
    if (gpu_->sceneStage == 0 || steps.softShadows == settings_.softShadows ||
        gpu_->BuildMeshProgram(steps.softShadows))
        settings_.softShadows = steps.softShadows;
    settings_.shadowMapSize = steps.shadowMapSize;
}

void Renderer::FollowRequest() {
    const uint64_t count = GraphicsQuality::RequestCount();
    if (count == requestsSeen_ && !explicitSettings_) return;
    requestsSeen_ = count;
    const GraphicsQualityLevel want = GraphicsQuality::Requested();
    if (want != requested_ || explicitSettings_) SetQuality(want);
}

bool Renderer::EnsureScenePrograms(bool allNow) {
    if (!ready_) return false;
    if (gpu_->sceneReady()) return true;
    const double start = SteadySeconds();
    const bool ok = allNow ? gpu_->BuildScene() : gpu_->BuildNextScenePart();
    compileSeconds_ += SteadySeconds() - start;
    if (!ok) {
        Log::Error("renderer: the 3D scene's shaders do not build; drawing the interface only");
        ready_ = false;
        return false;
    }
    if (gpu_->sceneReady()) {
        std::ostringstream built;
        built << "renderer: shader programs built (" << std::fixed << std::setprecision(1)
              << compileSeconds_ * 1000.0 << " ms of compiling, by frame " << frames_ << ")";
        Log::Info(built.str());
    }
    return gpu_->sceneReady();
}

std::string Renderer::MeasureConditions() const {
    // As llvmpipe counts them: the processors this process may run on, unless LP_NUM_THREADS says.
    int threads = static_cast<int>(std::thread::hardware_concurrency());
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) threads = CPU_COUNT(&allowed);
    if (const char* env = std::getenv("LP_NUM_THREADS"); env && *env) threads = std::atoi(env);
    return std::to_string(window_->width()) + "x" + std::to_string(window_->height()) + ", " +
           GlString(GL_RENDERER) + ", " + GlString(GL_VERSION) + ", " + std::to_string(threads) + " threads";
}

std::optional<GraphicsQualityLevel> Renderer::StoredAutoPick() {
    if (storedPickRead_ || !memory_.load || !ready_) return std::nullopt;
    storedPickRead_ = true;
    const std::optional<std::string> text = memory_.load();
    if (!text) return std::nullopt;
    const std::string key = GraphicsQuality::kStoredAutoPickKey;
    std::string why;
    const auto stored = GraphicsQuality::ParseStoredPick(*text, why);
    if (!stored) {
        Log::Warning("renderer: the stored " + key + " '" + Shown(*text) + "' is not a quality pick (" + why +
                     "); measuring again");
        return std::nullopt;
    }
    window_->MakeCurrent();
    const std::string now = MeasureConditions();
    if (stored->conditions != now) {
        Log::Info("renderer: the stored Auto pick was measured under other conditions (" +
                  Shown(stored->conditions) + "; now " + now + "); measuring again");
        return std::nullopt;
    }
    Log::Info("renderer: Auto quality " + std::string(GraphicsQuality::Name(stored->level)) +
              ", as measured before under the same conditions (" + now + ")");
    return stored->level;
}

GraphicsQualityLevel Renderer::MeasureQuality() {
    EnsureScenePrograms(true);
    Runtime probe;
    BuildQualityProbe(probe);
    probe.Frame(1.0f / 60.0f);
    // Drawn into the window's back buffer (the next frame draws over it before it is shown), so measuring
    // costs no memory of its own.
    RenderTarget& out = gpu_->windowTarget;
    out.UseWindow(window_->width(), window_->height());
    const RendererSettings kept = settings_;
    std::ostringstream report;
    report << std::fixed << std::setprecision(1);
    auto measure = [&](GraphicsQualityLevel q) {
        ApplySteps(StepsOf(q));
        EnsureShadowMap();
        double best = 1e9;
        for (int i = 0; i < kProbeFrames; ++i) {
            const double t0 = SteadySeconds();
            if (PrepareWork(gpu_->sceneTarget, out)) RenderFrame(probe, gpu_->sceneTarget, out);
            glFinish();
            // The first frame pays for shader variants and uploads.
            if (i > 0) best = std::min(best, SteadySeconds() - t0);
            // Twice over the budget will not come under it: the frames left would only hold up the start.
            if (i > 0 && best > 2.0 * kProbeBudgetSeconds) break;
        }
        report << " " << GraphicsQuality::Name(q) << " " << best * 1000.0 << " ms";
        return best;
    };
    // Medium first; High only where Medium leaves plenty of room (its bigger shadow map and smoothing pass
    // cost memory, and about half again the time), Low where Medium does not fit.
    GraphicsQualityLevel picked = GraphicsQualityLevel::Medium;
    const double medium = measure(GraphicsQualityLevel::Medium);
    if (medium > kProbeBudgetSeconds)
        picked = GraphicsQualityLevel::Low;
    else if (medium < kProbeBudgetSeconds * 0.6 && measure(GraphicsQualityLevel::High) <= kProbeBudgetSeconds)
        picked = GraphicsQualityLevel::High;
    settings_ = kept;
    // Put the programs back the way the frame expects them.
    ApplySteps(StepsOf(inForce_ == GraphicsQualityLevel::Auto ? GraphicsQualityLevel::Medium : inForce_));
    settings_ = kept;
    Log::Info("renderer: Auto quality picked " + std::string(GraphicsQuality::Name(picked)) + " (probe at " +
              std::to_string(window_->width()) + "x" + std::to_string(window_->height()) + ":" +
              report.str() + ")");
    return picked;
}

// The driver prepares its code for each kind of draw when it first meets it, and the first screen to show a
// kind waits for it: the probe, then the probe with each warm-up part, drawn behind the splash at the quality
// in force and clipped to a few pixels, meet them first. The frame then draws over it.
void Renderer::WarmUp(int part) {
    Runtime probe;
    BuildQualityProbe(probe);
    AddWarmUpPart(probe, part);
    probe.Frame(1.0f / 60.0f);
    RenderTarget& out = gpu_->windowTarget;
    out.UseWindow(window_->width(), window_->height());
    EnsureShadowMap();
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, kWarmUpPixels, kWarmUpPixels);
    if (PrepareWork(gpu_->sceneTarget, out)) RenderFrame(probe, gpu_->sceneTarget, out);
    glDisable(GL_SCISSOR_TEST);
}

// ------------------------------------------------------------------------------------------ targets

bool Renderer::PrepareWork(RenderTarget& work, const RenderTarget& out) {
    const int w = out.width(), h = out.height();
    int samples = std::max(0, settings_.msaaSamples);
    if (samples > 0) {
        if (work.Ensure(w, h, samples)) return true;
        Log::Warning("renderer: no multisampled target; drawing without antialiasing");
        settings_.msaaSamples = 0;
    }
    const float scale = std::clamp(settings_.resolutionScale, kMinResolutionScale, 1.0f);
    if (scale < 1.0f) {
        const int sw = std::max(1, static_cast<int>(std::lround(static_cast<float>(w) * scale)));
        const int sh = std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * scale)));
        if (work.Ensure(sw, sh, 0)) return true;
        settings_.resolutionScale = 1.0f;
    }
    if (settings_.fxaa && ready_ && gpu_->sceneReady()) {
        // Without its program or its target the frame goes without smoothing from now on.
        if (gpu_->EnsureFxaaProgram() && work.Ensure(w, h, 0)) return true;
        settings_.fxaa = false;
    }
    work.Release();  // straight into `out`: the offscreen scene would only cost memory
    return true;
}

void Renderer::FxaaInto(const RenderTarget& scene, RenderTarget& out) {
    out.Bind();
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, scene.colorTexture());
    glBindVertexArray(gpu_->emptyVao);
    const bool marked = gpu_->fxaaMarkProgram.valid();
    if (marked) {
        // Every pixel its own colour, edges marked far in the depth buffer; the full pass (at mid depth,
        // passing only in front of a mark) then shades the edges alone.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_ALWAYS);
        glDepthMask(GL_TRUE);
        gpu_->fxaaMarkProgram.Use();
        glUniform1i(gpu_->fxaaMarkScene, 0);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glDepthFunc(GL_LESS);
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    gpu_->fxaaProgram.Use();
    glUniform1i(gpu_->fxaaScene, 0);
    glUniform2f(gpu_->fxaaTexel, 1.0f / static_cast<float>(scene.width()),
                1.0f / static_cast<float>(scene.height()));
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}

void Renderer::RenderFrame(const Runtime& runtime, RenderTarget& work, RenderTarget& out) {
    const bool scene = ready_ && gpu_->sceneReady();
    if (!work.valid()) {
        scene_->Draw(runtime, out, scene, settings_, stats_);
        return;
    }
    scene_->Draw(runtime, work, scene, settings_, stats_);
    const bool sameSize = work.width() == out.width() && work.height() == out.height();
    if (work.samples() == 0 && sameSize && settings_.fxaa && scene)
        FxaaInto(work, out);
    else
        work.BlitTo(&out);  // resolves samples, stretches a smaller scene
}

// ------------------------------------------------------------------------------------------ the frame

void Renderer::Draw(Runtime& runtime) {
    window_->MakeCurrent();
    int w = window_->width(), h = window_->height();
    if (w <= 0 || h <= 0) return;  // minimised
    if (followRequest_) FollowRequest();
    // The 3D programs compile a part a frame while nothing needs them (the splash), at once when a camera
    // draws.
    if (ready_ && !gpu_->sceneReady()) EnsureScenePrograms(NeedsScenePrograms(runtime));
    // Behind the splash, once the window shows a picture.
    if (measurePending_ && frames_ >= kMeasureAtFrame && ready_) {
        measurePending_ = false;
        const GraphicsQualityLevel picked = MeasureQuality();
        GraphicsQuality::ReportAutoPick(picked);
        if (memory_.save) memory_.save(GraphicsQuality::FormatStoredPick(picked, MeasureConditions()));
        if (requested_ == GraphicsQualityLevel::Auto) {
            inForce_ = GraphicsQualityLevel::Auto;  // re-applied below
            SetQuality(GraphicsQualityLevel::Auto);
        }
    } else if (warmUpsDone_ <= kWarmUpParts && frames_ >= kMeasureAtFrame && ready_ && gpu_->sceneReady()) {
        // A part a frame, after the measurement: one long frame would hold up the splash's clock.
        WarmUp(warmUpsDone_++);
    }
    EnsureShadowMap();
    RenderTarget& out = gpu_->windowTarget;
    out.UseWindow(w, h);
    if (!PrepareWork(gpu_->sceneTarget, out)) return;
    frameWidth_ = w;
    frameHeight_ = h;
    RenderFrame(runtime, gpu_->sceneTarget, out);
    RunOverlays(out);
    if (settings_.keepLastFrame) {
        lastFrame_ = out.Read();
        haveFrame_ = !lastFrame_.empty();
    } else {
        lastFrame_ = {};
        haveFrame_ = false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    window_->Swap();
    if (frames_++ == 0) firstFrameSeconds_ = SteadySeconds();
    if (frames_ % kCollectEveryFrames == 0) gpu_->meshes.Collect();
}

void Renderer::SceneBuilt(Runtime&, Scene& scene) {
    if (!ready_) return;
    window_->MakeCurrent();
    const double start = SteadySeconds();
    size_t prepared = 0;
    // What the solid and shadow passes would ask the cache for: the mesh, and for a shadow caster its
    // coarse stand-in (which also serves it from far away).
    for (const auto& object : scene.objects()) {
        if (object->IsRemoved() || !object->activeInHierarchy()) continue;
        const auto* mr = object->GetComponent<MeshRenderer>();
        auto* filter = object->GetComponent<MeshFilter>();
        if (!mr || !filter || !mr->enabled() || mr->color.a <= 0.0f) continue;
        // Drawing's own way to the mesh: asking with GetMesh would keep its arrays for good. The first frame
        // lets them go once the scene is live and its colliders have taken what they hold.
        filter->MeshToDraw();
        if (!gpu_->meshes.Get(filter->mesh)) continue;
        if (mr->castsShadow())
            if (const std::shared_ptr<Mesh>& coarse = filter->DistantMesh()) gpu_->meshes.Get(coarse);
        ++prepared;
    }
    std::ostringstream line;
    line << "renderer: " << prepared << " meshes of '" << scene.name() << "' made ready ahead (" << std::fixed
         << std::setprecision(1) << (SteadySeconds() - start) * 1000.0 << " ms)";
    Log::Info(line.str());
}

Image Renderer::RenderToImage(Runtime& runtime, int width, int height, bool withOverlays) {
    window_->MakeCurrent();
    EnsureScenePrograms(true);
    EnsureShadowMap();
    RenderTarget work, out;
    if (!out.Ensure(width, height, 0) || !PrepareWork(work, out)) return {};
    RenderFrame(runtime, work, out);
    if (withOverlays) {
        // Overlays lay themselves out by width() and height(): the image's, for this once.
        int w = frameWidth_, h = frameHeight_;
        frameWidth_ = out.width();
        frameHeight_ = out.height();
        RunOverlays(out);
        frameWidth_ = w;
        frameHeight_ = h;
    }
    return out.Read();
}

const GpuMeshCache& Renderer::meshCache() const {
    return gpu_->meshes;
}

Image Renderer::LastFrame() const {
    return haveFrame_ ? lastFrame_ : Image{};
}

bool Renderer::Screenshot(const std::string& path) {
    Image img = LastFrame();
    if (img.empty()) {
        Log::Warning("screenshot " + path + ": no frame has been drawn yet");
        return false;
    }
    return img.WritePng(path);
}

// ------------------------------------------------------------------------------------------ overlays

Renderer::OverlayId Renderer::AddOverlay(std::function<void()> draw, int order) {
    OverlayId id = nextOverlayId_++;
    Overlay o{id, order, std::make_shared<const std::function<void()>>(std::move(draw))};
    auto at = std::upper_bound(overlays_.begin(), overlays_.end(), order,
                               [](int ord, const Overlay& x) { return ord < x.order; });
    overlays_.insert(at, std::move(o));
    return id;
}

void Renderer::RemoveOverlay(OverlayId id) {
    std::erase_if(overlays_, [id](const Overlay& o) { return o.id == id; });
}

void Renderer::RunOverlays(RenderTarget& target) {
    // A copy, since an overlay may add or remove overlays while it runs; it reuses last frame's room.
    std::vector<Overlay> list = std::move(running_);
    list.assign(overlays_.begin(), overlays_.end());
    for (const Overlay& o : list) {
        target.Bind();
        glBindVertexArray(0);
        glUseProgram(0);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_SCISSOR_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_TRUE);
        try {
            (*o.draw)();
        } catch (const std::exception& e) {
            Log::Error(std::string("overlay failed: ") + e.what());
        }
    }
    list.clear();
    running_ = std::move(list);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

void Renderer::DrawQuad2D(unsigned texture, float x, float y, float w, float h, Color color) {
    if (!ready_ || frameWidth_ <= 0 || frameHeight_ <= 0) return;
    Mat4 proj = Mat4::Orthographic(0.0f, static_cast<float>(frameWidth_), static_cast<float>(frameHeight_),
                                   0.0f, -1.0f, 1.0f);
    Mat4 model = Mat4::Translate({x + w * 0.5f, y + h * 0.5f, 0.0f}) * Mat4::Scale({w, h, 1.0f});
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    gpu_->spriteProgram.Use();
    SetUniform(gpu_->su.modelViewProjection, proj * model);
    SetUniform(gpu_->su.model, model);
    glUniform4f(gpu_->su.uvRect, 0.0f, 0.0f, 1.0f, 1.0f);  // y grows downward here, like image rows
    glUniform4f(gpu_->su.color, color.r, color.g, color.b, color.a);
    glUniform1f(gpu_->su.fogDensity, 0.0f);
    glUniform1i(gpu_->su.texture, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(gpu_->quadVao);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindVertexArray(0);
    glUseProgram(static_cast<GLuint>(program));
}

void Renderer::FillRect(float x, float y, float w, float h, Color color) {
    DrawQuad2D(gpu_->SpriteTexture("square"), x, y, w, h, color);
}

void Renderer::DrawSprite(std::string_view sprite, float x, float y, float w, float h, Color color) {
    DrawQuad2D(gpu_->SpriteTexture(sprite), x, y, w, h, color);
}

}  // namespace hh
