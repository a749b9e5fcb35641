#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"
#include "engine/render/GlProgram.h"
#include "engine/render/GpuMeshCache.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/ShadowMap.h"
#include "engine/render/Shaders.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Window.h"

namespace hh {

// ------------------------------------------------------------------------------------------ draw lists

struct Renderer::Gpu {
    struct MeshUniforms {
        GLint viewProjection, shadowMatrix, shadowNormalOffset, toLight, lightColor, ambientSky, ambientGround,
            cameraPosition, fogColor, fogStart, fogDensity, shadowsOn, shadowStrength, shadowTexel, shadowMap;
    };
    struct SpriteUniforms {
        GLint modelViewProjection, model, uvRect, texture, color, cameraPosition, fogColor, fogStart, fogDensity;
    };
    struct SkyUniforms {
        GLint inverseViewProjection, cameraPosition, topColor, horizonColor, groundColor, fogColor, toLight,
            lightColor, sunSize;
    };
    GlProgram meshProgram, shadowProgram, skyProgram, spriteProgram, fxaaProgram;
    MeshUniforms mu{};
    SpriteUniforms su{};
    SkyUniforms ku{};
    GLint fxaaScene = -1, fxaaTexel = -1;
    GLint shadowViewProjection = -1;
    GLuint instanceVbo = 0;
    GLuint emptyVao = 0;
    GLuint quadVao = 0, quadVbo = 0;
    GpuMeshCache meshes;
    ShadowMap shadowMap;
    RenderTarget sceneTarget;  // the raw scene when antialiasing works on it afterwards
    RenderTarget frameTarget;  // the finished frame with overlays, kept for screenshots
    std::unordered_map<std::string, GLuint> spriteTextures;
};

struct Renderer::Instance {
    float model[16];
    float normal[9];
    float tint[4];
    float emissive[4];
    float material[4];  // specular, shininess, unlit, receives shadows
};

struct Renderer::DrawItem {
    const GpuMesh* gpu;
    const MeshRenderer* renderer;
    Mat4 model;
    Vec3 center;   // world box, for culling and sorting
    Vec3 extents;
    bool mirrored;
    float distance;
};

struct Renderer::SpriteItem {
    const SpriteRenderer* sprite;
    Mat4 model;
    float distance;
};

namespace {

// A scene without a light still gets a sun, so nothing is drawn flat by accident.
constexpr Vec3 kDefaultToLight{-0.35f, 0.80f, -0.48f};
constexpr int kCollectEveryFrames = 120;
constexpr float kBackdropSize = 40.0f;  // half-diagonal in metres from which a mesh counts as scenery

void Set3(GLint loc, Vec3 v) { glUniform3f(loc, v.x, v.y, v.z); }
void Set3(GLint loc, Color c, float k = 1.0f) { glUniform3f(loc, c.r * k, c.g * k, c.b * k); }
void SetMat4(GLint loc, const Mat4& m) { glUniformMatrix4fv(loc, 1, GL_FALSE, m.Data()); }

// Inverse transpose of the upper 3x3, so normals stay perpendicular under non-uniform scale.
void NormalMatrix(const Mat4& m, float out[9]) {
    float a = m.m[0][0], b = m.m[1][0], c = m.m[2][0];
    float d = m.m[0][1], e = m.m[1][1], f = m.m[2][1];
    float g = m.m[0][2], h = m.m[1][2], i = m.m[2][2];
    float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    float D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
    float G = b * f - c * e, H = -(a * f - c * d), I = a * e - b * d;
    float det = a * A + b * B + c * C;
    float k = std::fabs(det) > 1e-12f ? 1.0f / det : 0.0f;
    // Column-major inverse transpose = cofactor matrix / det.
    out[0] = A * k, out[1] = B * k, out[2] = C * k;
    out[3] = D * k, out[4] = E * k, out[5] = F * k;
    out[6] = G * k, out[7] = H * k, out[8] = I * k;
}

float Determinant3(const Mat4& m) {
    return m.m[0][0] * (m.m[1][1] * m.m[2][2] - m.m[2][1] * m.m[1][2]) -
           m.m[1][0] * (m.m[0][1] * m.m[2][2] - m.m[2][1] * m.m[0][2]) +
           m.m[2][0] * (m.m[0][1] * m.m[1][2] - m.m[1][1] * m.m[0][2]);
}

Light* FindSun(Runtime& runtime) {
    for (Light* l : runtime.FindObjectsOfType<Light>())
        if (l->enabled()) return l;
    return nullptr;
}

}  // namespace

// ------------------------------------------------------------------------------------------ set-up

Renderer::Renderer(Window& window, RendererSettings settings) : window_(&window), settings_(settings) {
    window_->MakeCurrent();
    gpu_ = std::make_unique<Gpu>();
    ready_ = gpu_->meshProgram.Build("mesh", shaders::kMeshVertex, shaders::kMeshFragment,
                                settings_.softShadows ? "#define SOFT_SHADOWS 1\n" : "#define SOFT_SHADOWS 0\n") &&
             gpu_->shadowProgram.Build("shadow", shaders::kShadowVertex, shaders::kShadowFragment) &&
             gpu_->skyProgram.Build("sky", shaders::kSkyVertex, shaders::kSkyFragment) &&
             gpu_->spriteProgram.Build("sprite", shaders::kSpriteVertex, shaders::kSpriteFragment) &&
             gpu_->fxaaProgram.Build("fxaa", shaders::kScreenVertex, shaders::kFxaaFragment);
    if (!ready_) return;
    GlProgram& m = gpu_->meshProgram;
    gpu_->mu = {m.Uniform("uViewProjection"), m.Uniform("uShadowMatrix"),   m.Uniform("uShadowNormalOffset"),
           m.Uniform("uToLight"),        m.Uniform("uLightColor"),     m.Uniform("uAmbientSky"),
           m.Uniform("uAmbientGround"),  m.Uniform("uCameraPosition"), m.Uniform("uFogColor"),
           m.Uniform("uFogStart"),       m.Uniform("uFogDensity"),     m.Uniform("uShadowsOn"),
           m.Uniform("uShadowStrength"), m.Uniform("uShadowTexel"),    m.Uniform("uShadowMap")};
    GlProgram& s = gpu_->spriteProgram;
    gpu_->su = {s.Uniform("uModelViewProjection"), s.Uniform("uModel"),    s.Uniform("uUvRect"),
           s.Uniform("uTexture"),             s.Uniform("uColor"),    s.Uniform("uCameraPosition"),
           s.Uniform("uFogColor"),            s.Uniform("uFogStart"), s.Uniform("uFogDensity")};
    GlProgram& k = gpu_->skyProgram;
    gpu_->ku = {k.Uniform("uInverseViewProjection"), k.Uniform("uCameraPosition"), k.Uniform("uTopColor"),
           k.Uniform("uHorizonColor"),          k.Uniform("uGroundColor"),    k.Uniform("uFogColor"),
           k.Uniform("uToLight"),               k.Uniform("uLightColor"),     k.Uniform("uSunSize")};
    gpu_->shadowViewProjection = gpu_->shadowProgram.Uniform("uLightViewProjection");
    gpu_->fxaaScene = gpu_->fxaaProgram.Uniform("uScene");
    gpu_->fxaaTexel = gpu_->fxaaProgram.Uniform("uTexel");
    glGenBuffers(1, &gpu_->instanceVbo);

    glGenVertexArrays(1, &gpu_->emptyVao);
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
    glGenVertexArrays(1, &gpu_->quadVao);
    glGenBuffers(1, &gpu_->quadVbo);
    glBindVertexArray(gpu_->quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu_->quadVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindVertexArray(0);
    if (!gpu_->shadowMap.Ensure(settings_.shadowMapSize)) {
        Log::Warning("renderer: the driver refuses a shadow map; drawing without sun shadows");
        settings_.shadows = false;
    }
}

Renderer::~Renderer() {
    window_->MakeCurrent();
    for (auto& [name, tex] : gpu_->spriteTextures) glDeleteTextures(1, &tex);
    if (gpu_->emptyVao) glDeleteVertexArrays(1, &gpu_->emptyVao);
    if (gpu_->quadVao) glDeleteVertexArrays(1, &gpu_->quadVao);
    if (gpu_->quadVbo) glDeleteBuffers(1, &gpu_->quadVbo);
    if (gpu_->instanceVbo) glDeleteBuffers(1, &gpu_->instanceVbo);
}

bool Renderer::EnsureTargets(RenderTarget& work, RenderTarget& out, int width, int height) {
    int samples = std::max(0, settings_.msaaSamples);
    if (samples > 0 && !work.Ensure(width, height, samples)) {
        Log::Warning("renderer: no multisampled target; drawing without antialiasing");
        settings_.msaaSamples = samples = 0;
    }
    if (samples == 0 && settings_.fxaa && !work.Ensure(width, height, 0)) settings_.fxaa = false;
    return out.Ensure(width, height, 0);
}

void Renderer::RenderFrame(Runtime& runtime, RenderTarget& work, RenderTarget& out) {
    if (settings_.msaaSamples > 0) {
        RenderScene(runtime, work);
        work.BlitTo(&out);
    } else if (settings_.fxaa && ready_) {
        RenderScene(runtime, work);
        out.Bind();
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        gpu_->fxaaProgram.Use();
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, work.colorTexture());
        glUniform1i(gpu_->fxaaScene, 0);
        glUniform2f(gpu_->fxaaTexel, 1.0f / static_cast<float>(work.width()), 1.0f / static_cast<float>(work.height()));
        glBindVertexArray(gpu_->emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        glEnable(GL_DEPTH_TEST);
    } else {
        RenderScene(runtime, out);
    }
}

// ------------------------------------------------------------------------------------------ the frame

void Renderer::Draw(Runtime& runtime) {
    window_->MakeCurrent();
    int w = window_->width(), h = window_->height();
    if (w <= 0 || h <= 0) return;  // minimised
    if (!EnsureTargets(gpu_->sceneTarget, gpu_->frameTarget, w, h)) return;
    frameWidth_ = w;
    frameHeight_ = h;
    RenderFrame(runtime, gpu_->sceneTarget, gpu_->frameTarget);
    RunOverlays(gpu_->frameTarget);
    haveFrame_ = true;
    Present(gpu_->frameTarget);
    if (++frames_ % kCollectEveryFrames == 0) gpu_->meshes.Collect();
}

void Renderer::Present(RenderTarget& target) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target.fbo());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, target.width(), target.height(), 0, 0, window_->width(), window_->height(),
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    window_->Swap();
}

Image Renderer::RenderToImage(Runtime& runtime, int width, int height, bool withOverlays) {
    window_->MakeCurrent();
    RenderTarget work, out;
    if (!EnsureTargets(work, out, width, height)) return {};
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

const GpuMeshCache& Renderer::meshCache() const { return gpu_->meshes; }

Image Renderer::LastFrame() const {
    if (!haveFrame_) return {};
    window_->MakeCurrent();
    return gpu_->frameTarget.Read();
}

bool Renderer::Screenshot(const std::string& path) {
    Image img = LastFrame();
    if (img.empty()) {
        Log::Warning("screenshot " + path + ": no frame has been drawn yet");
        return false;
    }
    return img.WritePng(path);
}

void Renderer::RenderScene(Runtime& runtime, RenderTarget& target) {
    stats_ = {};
    const RenderSettings& env = RenderSettings::Current(runtime);
    Camera* camera = Camera::Drawing(runtime);

    glBindVertexArray(0);
    target.Bind();
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // clockwise seen from outside is the front in this left-handed world
    Color clear = camera && !camera->clearSky ? camera->backgroundColor
                                              : (camera ? env.skyHorizonColor : Color(0.08f, 0.09f, 0.11f));
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!ready_ || !camera) return;

    const float aspect = static_cast<float>(target.width()) / static_cast<float>(target.height());
    const Vec3 camPos = camera->transform().position();
    const Quat camRot = camera->transform().rotation().Normalized();
    const Vec3 camFwd = camRot * Vec3::Forward();
    const Mat4 viewProj = camera->ProjectionMatrix(aspect) * camera->worldToCameraMatrix();
    Vec3 planeN[6];
    float planeD[6];
    Frustum::Planes(viewProj, planeN, planeD);

    // ---- gather
    opaque_.clear();
    transparent_.clear();
    casters_.clear();
    sprites_.clear();
    for (MeshRenderer* mr : runtime.FindObjectsOfType<MeshRenderer>()) {
        if (!mr->enabled() || mr->color.a <= 0.0f) continue;
        auto* filter = mr->GetComponent<MeshFilter>();
        if (!filter) continue;
        filter->GetMesh();
        const GpuMesh* gpu = gpu_->meshes.Get(filter->mesh);
        if (!gpu) continue;
        DrawItem item{gpu, mr, mr->transform().localToWorldMatrix(), {}, {}, false, 0.0f};
        Frustum::TransformBox(item.model, filter->mesh->bounds.center, filter->mesh->bounds.extents, item.center,
                              item.extents);
        item.mirrored = Determinant3(item.model) < 0.0f;
        item.distance = Vec3::Dot(item.center - camPos, camFwd);
        // Flat ground pieces only shade what lies under them; leaving them out of the shadow pass saves
        // filling the whole map with the ground.
        bool flat = item.extents.y < 0.02f * std::max(item.extents.x, item.extents.z);
        if (mr->castShadows && !mr->unlit && mr->color.a >= 1.0f && !flat) casters_.push_back(item);
        if (!Frustum::BoxVisible(planeN, planeD, item.center, item.extents)) {
            ++stats_.meshesCulled;
            continue;
        }
        (mr->color.a < 1.0f ? transparent_ : opaque_).push_back(item);
    }

    // ---- the sun
    Light* sun = FindSun(runtime);
    Vec3 toLight = sun ? -sun->transform().forward() : kDefaultToLight.Normalized();
    if (toLight.SqrMagnitude() < 1e-8f) toLight = kDefaultToLight.Normalized();
    toLight = toLight.Normalized();
    Color lightColor = sun ? sun->color : Color(1.0f, 0.96f, 0.88f);
    float intensity = sun ? std::max(0.0f, sun->intensity) : 1.0f;
    bool shadows = settings_.shadows && (!sun || sun->shadows) && toLight.y > 0.02f;
    float shadowStrength = sun ? Mathf::Clamp01(sun->shadowStrength) : 0.8f;
    if (shadows) {
        gpu_->shadowMap.Fit(toLight, camPos, camRot, camera->SafeFieldOfView(), aspect,
                       std::min(settings_.shadowDistance, camera->SafeFar()));
        // A caster matters only if its shadow can land in view: stretch its box along the light over the
        // length of its shadow and test that against the view, cut off at the shadow distance.
        const float reach = std::min(settings_.shadowDistance, camera->SafeFar());
        std::erase_if(casters_, [&](const DrawItem& it) {
            if (!gpu_->shadowMap.Covers(it.center, it.extents)) return true;
            if (it.distance - it.extents.Magnitude() > reach) return true;
            float length = 2.0f * it.extents.y / std::max(toLight.y, 0.2f) + 1.0f;
            Vec3 half = -toLight * (length * 0.5f);
            Vec3 c = it.center + half;
            Vec3 e = it.extents + Vec3{std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)};
            return !Frustum::BoxVisible(planeN, planeD, c, e);
        });
    } else {
        casters_.clear();
    }

    // ---- instances for both passes, uploaded once
    instances_.clear();
    MakeBatches(casters_, casterBatches_, false);
    MakeBatches(opaque_, opaqueBatches_, true);
    // See-through meshes draw one by one, far to near, so they blend in the right order.
    std::sort(transparent_.begin(), transparent_.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
    transparentBatches_.clear();
    for (DrawItem& it : transparent_) {
        std::vector<DrawItem> one{it};
        std::vector<Batch> b;
        MakeBatches(one, b, false);
        transparentBatches_.insert(transparentBatches_.end(), b.begin(), b.end());
    }
    glBindBuffer(GL_ARRAY_BUFFER, gpu_->instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance)), instances_.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    // Without casters the map would hold an old frame's shadows: switch shadows off instead of clearing.
    if (casterBatches_.empty()) shadows = false;
    if (shadows) {
        gpu_->shadowMap.BeginPass();
        glDisable(GL_CULL_FACE);  // open shapes (hills) cast from either side
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 3.0f);
        gpu_->shadowProgram.Use();
        SetMat4(gpu_->shadowViewProjection, gpu_->shadowMap.lightViewProjection());
        DrawBatches(casterBatches_, true);
        stats_.shadowCasters = static_cast<int>(casters_.size());
        glDisable(GL_POLYGON_OFFSET_FILL);
        glEnable(GL_CULL_FACE);
        target.Bind();
    }

    // ---- solid meshes
    gpu_->meshProgram.Use();
    SetMat4(gpu_->mu.viewProjection, viewProj);
    SetMat4(gpu_->mu.shadowMatrix, gpu_->shadowMap.lightViewProjection());
    glUniform1f(gpu_->mu.shadowNormalOffset, shadows ? gpu_->shadowMap.texelWorld() * 1.5f : 0.0f);
    Set3(gpu_->mu.toLight, toLight);
    Set3(gpu_->mu.lightColor, lightColor, intensity);
    float amb = std::max(0.0f, env.ambientIntensity);
    Set3(gpu_->mu.ambientSky, env.ambientSkyColor, amb);
    Set3(gpu_->mu.ambientGround, env.ambientGroundColor, amb);
    Set3(gpu_->mu.cameraPosition, camPos);
    Set3(gpu_->mu.fogColor, env.fogColor);
    glUniform1f(gpu_->mu.fogStart, std::max(0.0f, env.fogStart));
    glUniform1f(gpu_->mu.fogDensity, env.fog ? std::max(0.0f, env.fogDensity) : 0.0f);
    glUniform1i(gpu_->mu.shadowsOn, shadows ? 1 : 0);
    glUniform1f(gpu_->mu.shadowStrength, shadowStrength);
    glUniform1f(gpu_->mu.shadowTexel, gpu_->shadowMap.texelUv());
    glUniform1i(gpu_->mu.shadowMap, 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, gpu_->shadowMap.texture());
    glActiveTexture(GL_TEXTURE0);
    DrawBatches(opaqueBatches_, false);
    stats_.meshesDrawn = static_cast<int>(opaque_.size() + transparent_.size());

    // ---- sky, only where nothing solid was drawn
    if (camera->clearSky) {
        gpu_->skyProgram.Use();
        SetMat4(gpu_->ku.inverseViewProjection, viewProj.Inverse());
        Set3(gpu_->ku.cameraPosition, camPos);
        Set3(gpu_->ku.topColor, env.skyTopColor);
        Set3(gpu_->ku.horizonColor, env.skyHorizonColor);
        Set3(gpu_->ku.groundColor, env.groundColor);
        Set3(gpu_->ku.fogColor, env.fogColor);
        Set3(gpu_->ku.toLight, toLight);
        Set3(gpu_->ku.lightColor, lightColor, std::min(intensity, 1.5f));
        glUniform1f(gpu_->ku.sunSize, sun ? std::max(0.0f, env.sunSize) : 0.0f);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);  // the screen triangle winds the other way
        glBindVertexArray(gpu_->emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats_.drawCalls;
        glEnable(GL_CULL_FACE);
        glDepthMask(GL_TRUE);
    }

    // ---- see-through meshes, far to near
    if (!transparentBatches_.empty()) {
        gpu_->meshProgram.Use();
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        DrawBatches(transparentBatches_, false);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }

    // ---- sprites
    for (SpriteRenderer* sr : runtime.FindObjectsOfType<SpriteRenderer>()) {
        if (!sr->enabled() || sr->color.a <= 0.0f) continue;
        Transform& t = sr->transform();
        Mat4 model;
        if (sr->billboard) {
            Vec3 s = t.lossyScale();
            model = Mat4::TRS(t.position(), camRot, {s.x * sr->size.x, s.y * sr->size.y, 1.0f});
        } else {
            model = t.localToWorldMatrix() * Mat4::Scale({sr->size.x, sr->size.y, 1.0f});
        }
        Vec3 c = model.MultiplyPoint(Vec3::Zero());
        float radius = std::max(std::fabs(sr->size.x), std::fabs(sr->size.y)) * std::max(
            {std::fabs(t.lossyScale().x), std::fabs(t.lossyScale().y), std::fabs(t.lossyScale().z)});
        if (!Frustum::BoxVisible(planeN, planeD, c, {radius, radius, radius})) continue;
        sprites_.push_back({sr, model, Vec3::Dot(c - camPos, camFwd)});
    }
    if (!sprites_.empty()) {
        std::stable_sort(sprites_.begin(), sprites_.end(), [](const SpriteItem& a, const SpriteItem& b) {
            if (a.sprite->sortingOrder != b.sprite->sortingOrder) return a.sprite->sortingOrder < b.sprite->sortingOrder;
            return a.distance > b.distance;
        });
        gpu_->spriteProgram.Use();
        Set3(gpu_->su.cameraPosition, camPos);
        Set3(gpu_->su.fogColor, env.fogColor);
        glUniform1f(gpu_->su.fogStart, std::max(0.0f, env.fogStart));
        glUniform1f(gpu_->su.fogDensity, env.fog ? std::max(0.0f, env.fogDensity) : 0.0f);
        glUniform1i(gpu_->su.texture, 0);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glBindVertexArray(gpu_->quadVao);
        for (const SpriteItem& s : sprites_) {
            const SpriteRenderer& sr = *s.sprite;
            glBindTexture(GL_TEXTURE_2D, SpriteTexture(sr.sprite));
            SetMat4(gpu_->su.modelViewProjection, viewProj * s.model);
            SetMat4(gpu_->su.model, s.model);
            // Image rows run from the top, texture rows from the bottom: flip v by default.
            float u0 = sr.flipX ? 1.0f : 0.0f, du = sr.flipX ? -1.0f : 1.0f;
            float v0 = sr.flipY ? 0.0f : 1.0f, dv = sr.flipY ? 1.0f : -1.0f;
            glUniform4f(gpu_->su.uvRect, u0, v0, du, dv);
            glUniform4f(gpu_->su.color, sr.color.r, sr.color.g, sr.color.b, sr.color.a);
            glDrawArrays(GL_TRIANGLES, 0, 6);
            ++stats_.drawCalls;
            ++stats_.sprites;
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glEnable(GL_CULL_FACE);
    }
    glBindVertexArray(0);
}

void Renderer::MakeBatches(std::vector<DrawItem>& items, std::vector<Batch>& out, bool byDistance) {
    out.clear();
    std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.gpu != b.gpu) return a.gpu < b.gpu;
        if (a.mirrored != b.mirrored) return a.mirrored < b.mirrored;
        return a.distance < b.distance;
    });
    struct Run {
        size_t start, count;
        float nearest;
    };
    std::vector<Run> runs;
    for (size_t i = 0; i < items.size();) {
        size_t j = i;
        while (j < items.size() && items[j].gpu == items[i].gpu && items[j].mirrored == items[i].mirrored) ++j;
        // Ground, sea and hills cover most of the screen behind everything else: drawn after the rest they
        // are shaded only where nothing stands in front of them.
        float key = items[i].extents.Magnitude() > kBackdropSize ? 1e9f : items[i].distance;
        runs.push_back({i, j - i, key});
        i = j;
    }
    // Nearest batches first, so hidden fragments further back fail the depth test early.
    if (byDistance)
        std::stable_sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.nearest < b.nearest; });
    for (const Run& run : runs) {
        out.push_back(Batch{items[run.start].gpu, items[run.start].mirrored, instances_.size(), run.count});
        for (size_t n = run.start; n < run.start + run.count; ++n) {
            const DrawItem& it = items[n];
            const MeshRenderer& mr = *it.renderer;
            Instance inst;
            std::memcpy(inst.model, it.model.Data(), sizeof(inst.model));
            NormalMatrix(it.model, inst.normal);
            inst.tint[0] = mr.color.r, inst.tint[1] = mr.color.g, inst.tint[2] = mr.color.b;
            inst.tint[3] = Mathf::Clamp01(mr.color.a);
            inst.emissive[0] = mr.emissive.r, inst.emissive[1] = mr.emissive.g, inst.emissive[2] = mr.emissive.b;
            inst.emissive[3] = 0.0f;
            inst.material[0] = std::max(0.0f, mr.specular);
            inst.material[1] = 4.0f + 124.0f * Mathf::Clamp01(mr.smoothness);
            inst.material[2] = mr.unlit ? 1.0f : 0.0f;
            inst.material[3] = mr.receiveShadows ? 1.0f : 0.0f;
            instances_.push_back(inst);
        }
    }
}

void Renderer::DrawBatches(const std::vector<Batch>& batches, bool shadowPass) {
    const GLsizei stride = sizeof(Instance);
    for (const Batch& b : batches) {
        glBindVertexArray(b.gpu->vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu_->instanceVbo);
        const size_t base = b.first * sizeof(Instance);
        auto attrib = [&](GLuint loc, GLint size, size_t offset) {
            glEnableVertexAttribArray(loc);
            glVertexAttribPointer(loc, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offset));
            glVertexAttribDivisor(loc, 1);
        };
        for (GLuint c = 0; c < 4; ++c) attrib(3 + c, 4, offsetof(Instance, model) + c * 4 * sizeof(float));
        if (!shadowPass) {
            for (GLuint c = 0; c < 3; ++c) attrib(7 + c, 3, offsetof(Instance, normal) + c * 3 * sizeof(float));
            attrib(10, 4, offsetof(Instance, tint));
            attrib(11, 4, offsetof(Instance, emissive));
            attrib(12, 4, offsetof(Instance, material));
        }
        if (!shadowPass) glFrontFace(b.mirrored ? GL_CCW : GL_CW);
        glDrawElementsInstanced(GL_TRIANGLES, b.gpu->indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(b.count));
        ++stats_.drawCalls;
        ++stats_.batches;
        if (!shadowPass) stats_.triangles += static_cast<int64_t>(b.gpu->indexCount / 3) * static_cast<int64_t>(b.count);
    }
    glFrontFace(GL_CW);
    glBindVertexArray(0);
}

// ------------------------------------------------------------------------------------------ overlays

Renderer::OverlayId Renderer::AddOverlay(std::function<void()> draw, int order) {
    OverlayId id = nextOverlayId_++;
    Overlay o{id, order, std::move(draw)};
    auto at = std::upper_bound(overlays_.begin(), overlays_.end(), order,
                               [](int ord, const Overlay& x) { return ord < x.order; });
    overlays_.insert(at, std::move(o));
    return id;
}

void Renderer::RemoveOverlay(OverlayId id) {
    std::erase_if(overlays_, [id](const Overlay& o) { return o.id == id; });
}

void Renderer::RunOverlays(RenderTarget& target) {
    // A copy: an overlay may add or remove overlays while it runs.
    std::vector<Overlay> list = overlays_;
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
            o.draw();
        } catch (const std::exception& e) {
            Log::Error(std::string("overlay failed: ") + e.what());
        }
    }
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

unsigned Renderer::SpriteTexture(std::string_view name) {
    std::string key(name.empty() ? "square" : name);
    if (auto it = gpu_->spriteTextures.find(key); it != gpu_->spriteTextures.end()) return it->second;
    const Image& img = SpriteLibrary::Get(key);
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width(), img.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 img.pixels().data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gpu_->spriteTextures.emplace(key, tex);
    return tex;
}

void Renderer::DrawQuad2D(unsigned texture, float x, float y, float w, float h, Color color) {
    if (!ready_ || frameWidth_ <= 0 || frameHeight_ <= 0) return;
    Mat4 proj = Mat4::Orthographic(0.0f, static_cast<float>(frameWidth_), static_cast<float>(frameHeight_), 0.0f,
                                   -1.0f, 1.0f);
    Mat4 model = Mat4::Translate({x + w * 0.5f, y + h * 0.5f, 0.0f}) * Mat4::Scale({w, h, 1.0f});
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    gpu_->spriteProgram.Use();
    SetMat4(gpu_->su.modelViewProjection, proj * model);
    SetMat4(gpu_->su.model, model);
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
    DrawQuad2D(SpriteTexture("square"), x, y, w, h, color);
}

void Renderer::DrawSprite(std::string_view sprite, float x, float y, float w, float h, Color color) {
    DrawQuad2D(SpriteTexture(sprite), x, y, w, h, color);
}

}  // namespace hh
