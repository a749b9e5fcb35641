#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shaders.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Window.h"

namespace hh {

// ------------------------------------------------------------------------------------------ draw lists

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
    ready_ = meshProgram_.Build("mesh", shaders::kMeshVertex, shaders::kMeshFragment,
                                settings_.softShadows ? "#define SOFT_SHADOWS 1\n" : "#define SOFT_SHADOWS 0\n") &&
             shadowProgram_.Build("shadow", shaders::kShadowVertex, shaders::kShadowFragment) &&
             skyProgram_.Build("sky", shaders::kSkyVertex, shaders::kSkyFragment) &&
             spriteProgram_.Build("sprite", shaders::kSpriteVertex, shaders::kSpriteFragment) &&
             fxaaProgram_.Build("fxaa", shaders::kSkyVertex, shaders::kFxaaFragment);
    if (!ready_) return;
    GlProgram& m = meshProgram_;
    mu_ = {m.Uniform("uViewProjection"), m.Uniform("uShadowMatrix"),   m.Uniform("uShadowNormalOffset"),
           m.Uniform("uToLight"),        m.Uniform("uLightColor"),     m.Uniform("uAmbientSky"),
           m.Uniform("uAmbientGround"),  m.Uniform("uCameraPosition"), m.Uniform("uFogColor"),
           m.Uniform("uFogStart"),       m.Uniform("uFogDensity"),     m.Uniform("uShadowsOn"),
           m.Uniform("uShadowStrength"), m.Uniform("uShadowTexel"),    m.Uniform("uShadowMap")};
    GlProgram& s = spriteProgram_;
    su_ = {s.Uniform("uModelViewProjection"), s.Uniform("uModel"),    s.Uniform("uUvRect"),
           s.Uniform("uTexture"),             s.Uniform("uColor"),    s.Uniform("uCameraPosition"),
           s.Uniform("uFogColor"),            s.Uniform("uFogStart"), s.Uniform("uFogDensity")};
    GlProgram& k = skyProgram_;
    ku_ = {k.Uniform("uInverseViewProjection"), k.Uniform("uCameraPosition"), k.Uniform("uTopColor"),
           k.Uniform("uHorizonColor"),          k.Uniform("uGroundColor"),    k.Uniform("uFogColor"),
           k.Uniform("uToLight"),               k.Uniform("uLightColor"),     k.Uniform("uSunSize")};
    shadowViewProjection_ = shadowProgram_.Uniform("uLightViewProjection");
    fxaaScene_ = fxaaProgram_.Uniform("uScene");
    fxaaTexel_ = fxaaProgram_.Uniform("uTexel");
    glGenBuffers(1, &instanceVbo_);

    glGenVertexArrays(1, &emptyVao_);
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
    glGenVertexArrays(1, &quadVao_);
    glGenBuffers(1, &quadVbo_);
    glBindVertexArray(quadVao_);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindVertexArray(0);
    if (!shadowMap_.Ensure(settings_.shadowMapSize)) {
        Log::Warning("renderer: the driver refuses a shadow map; drawing without sun shadows");
        settings_.shadows = false;
    }
}

Renderer::~Renderer() {
    window_->MakeCurrent();
    for (auto& [name, tex] : spriteTextures_) glDeleteTextures(1, &tex);
    if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
    if (quadVao_) glDeleteVertexArrays(1, &quadVao_);
    if (quadVbo_) glDeleteBuffers(1, &quadVbo_);
    if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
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
        fxaaProgram_.Use();
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, work.colorTexture());
        glUniform1i(fxaaScene_, 0);
        glUniform2f(fxaaTexel_, 1.0f / static_cast<float>(work.width()), 1.0f / static_cast<float>(work.height()));
        glBindVertexArray(emptyVao_);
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
    if (!EnsureTargets(sceneTarget_, frameTarget_, w, h)) return;
    RenderFrame(runtime, sceneTarget_, frameTarget_);
    RunOverlays(frameTarget_);
    haveFrame_ = true;
    Present(frameTarget_);
    if (++frames_ % kCollectEveryFrames == 0) meshes_.Collect();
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
    if (withOverlays) RunOverlays(out);
    return out.Read();
}

Image Renderer::LastFrame() const {
    if (!haveFrame_) return {};
    window_->MakeCurrent();
    return frameTarget_.Read();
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
    frameWidth_ = target.width();
    frameHeight_ = target.height();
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

    const float aspect = static_cast<float>(frameWidth_) / static_cast<float>(frameHeight_);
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
        const GpuMesh* gpu = meshes_.Get(filter->mesh);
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
        shadowMap_.Fit(toLight, camPos, camRot, camera->SafeFieldOfView(), aspect,
                       std::min(settings_.shadowDistance, camera->SafeFar()));
        std::erase_if(casters_, [&](const DrawItem& it) { return !shadowMap_.Covers(it.center, it.extents); });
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
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance)), instances_.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    if (!casterBatches_.empty()) {
        shadowMap_.BeginPass();
        glDisable(GL_CULL_FACE);  // open shapes (hills) cast from either side
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 3.0f);
        shadowProgram_.Use();
        SetMat4(shadowViewProjection_, shadowMap_.lightViewProjection());
        DrawBatches(casterBatches_, true);
        stats_.shadowCasters = static_cast<int>(casters_.size());
        glDisable(GL_POLYGON_OFFSET_FILL);
        glEnable(GL_CULL_FACE);
        target.Bind();
    }

    // ---- solid meshes
    meshProgram_.Use();
    SetMat4(mu_.viewProjection, viewProj);
    SetMat4(mu_.shadowMatrix, shadowMap_.lightViewProjection());
    glUniform1f(mu_.shadowNormalOffset, shadows ? shadowMap_.texelWorld() * 1.5f : 0.0f);
    Set3(mu_.toLight, toLight);
    Set3(mu_.lightColor, lightColor, intensity);
    float amb = std::max(0.0f, env.ambientIntensity);
    Set3(mu_.ambientSky, env.ambientSkyColor, amb);
    Set3(mu_.ambientGround, env.ambientGroundColor, amb);
    Set3(mu_.cameraPosition, camPos);
    Set3(mu_.fogColor, env.fogColor);
    glUniform1f(mu_.fogStart, std::max(0.0f, env.fogStart));
    glUniform1f(mu_.fogDensity, env.fog ? std::max(0.0f, env.fogDensity) : 0.0f);
    glUniform1i(mu_.shadowsOn, shadows ? 1 : 0);
    glUniform1f(mu_.shadowStrength, shadowStrength);
    glUniform1f(mu_.shadowTexel, shadowMap_.texelUv());
    glUniform1i(mu_.shadowMap, 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowMap_.texture());
    glActiveTexture(GL_TEXTURE0);
    DrawBatches(opaqueBatches_, false);
    stats_.meshesDrawn = static_cast<int>(opaque_.size() + transparent_.size());

    // ---- sky, only where nothing solid was drawn
    if (camera->clearSky) {
        skyProgram_.Use();
        SetMat4(ku_.inverseViewProjection, viewProj.Inverse());
        Set3(ku_.cameraPosition, camPos);
        Set3(ku_.topColor, env.skyTopColor);
        Set3(ku_.horizonColor, env.skyHorizonColor);
        Set3(ku_.groundColor, env.groundColor);
        Set3(ku_.fogColor, env.fogColor);
        Set3(ku_.toLight, toLight);
        Set3(ku_.lightColor, lightColor, std::min(intensity, 1.5f));
        glUniform1f(ku_.sunSize, sun ? std::max(0.0f, env.sunSize) : 0.0f);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);  // the screen triangle winds the other way
        glBindVertexArray(emptyVao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats_.drawCalls;
        glEnable(GL_CULL_FACE);
        glDepthMask(GL_TRUE);
    }

    // ---- see-through meshes, far to near
    if (!transparentBatches_.empty()) {
        meshProgram_.Use();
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
        spriteProgram_.Use();
        Set3(su_.cameraPosition, camPos);
        Set3(su_.fogColor, env.fogColor);
        glUniform1f(su_.fogStart, std::max(0.0f, env.fogStart));
        glUniform1f(su_.fogDensity, env.fog ? std::max(0.0f, env.fogDensity) : 0.0f);
        glUniform1i(su_.texture, 0);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glBindVertexArray(quadVao_);
        for (const SpriteItem& s : sprites_) {
            const SpriteRenderer& sr = *s.sprite;
            glBindTexture(GL_TEXTURE_2D, SpriteTexture(sr.sprite));
            SetMat4(su_.modelViewProjection, viewProj * s.model);
            SetMat4(su_.model, s.model);
            // Image rows run from the top, texture rows from the bottom: flip v by default.
            float u0 = sr.flipX ? 1.0f : 0.0f, du = sr.flipX ? -1.0f : 1.0f;
            float v0 = sr.flipY ? 0.0f : 1.0f, dv = sr.flipY ? 1.0f : -1.0f;
            glUniform4f(su_.uvRect, u0, v0, du, dv);
            glUniform4f(su_.color, sr.color.r, sr.color.g, sr.color.b, sr.color.a);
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
        runs.push_back({i, j - i, items[i].distance});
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
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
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
        inOverlay_ = true;
        try {
            o.draw();
        } catch (const std::exception& e) {
            Log::Error(std::string("overlay failed: ") + e.what());
        }
        inOverlay_ = false;
    }
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

GLuint Renderer::SpriteTexture(std::string_view name) {
    std::string key(name.empty() ? "square" : name);
    if (auto it = spriteTextures_.find(key); it != spriteTextures_.end()) return it->second;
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
    spriteTextures_.emplace(key, tex);
    return tex;
}

void Renderer::DrawQuad2D(GLuint texture, float x, float y, float w, float h, Color color) {
    if (!ready_ || frameWidth_ <= 0 || frameHeight_ <= 0) return;
    Mat4 proj = Mat4::Orthographic(0.0f, static_cast<float>(frameWidth_), static_cast<float>(frameHeight_), 0.0f,
                                   -1.0f, 1.0f);
    Mat4 model = Mat4::Translate({x + w * 0.5f, y + h * 0.5f, 0.0f}) * Mat4::Scale({w, h, 1.0f});
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    spriteProgram_.Use();
    SetMat4(su_.modelViewProjection, proj * model);
    SetMat4(su_.model, model);
    glUniform4f(su_.uvRect, 0.0f, 0.0f, 1.0f, 1.0f);  // y grows downward here, like image rows
    glUniform4f(su_.color, color.r, color.g, color.b, color.a);
    glUniform1f(su_.fogDensity, 0.0f);
    glUniform1i(su_.texture, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(quadVao_);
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
