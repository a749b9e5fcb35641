#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/RenderGpu.h"
#include "engine/render/ScenePasses.h"
#include "engine/render/Window.h"

namespace hh {

namespace {
constexpr int kCollectEveryFrames = 120;
}  // namespace

// ------------------------------------------------------------------------------------------ set-up

Renderer::Renderer(Window& window, RendererSettings settings) : window_(&window), settings_(settings) {
    window_->MakeCurrent();
    gpu_ = std::make_unique<RenderGpu>();
    scene_ = std::make_unique<ScenePasses>(*gpu_);
    ready_ = gpu_->Build(settings_.softShadows);
    if (!ready_) return;
    if (!gpu_->shadowMap.Ensure(settings_.shadowMapSize)) {
        Log::Warning("renderer: the driver refuses a shadow map; drawing without sun shadows");
        settings_.shadows = false;
    }
}

// The GL objects go after this, while the context is still current.
Renderer::~Renderer() {
    window_->MakeCurrent();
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
        scene_->Draw(runtime, work, ready_, settings_, stats_);
        work.BlitTo(&out);
    } else if (settings_.fxaa && ready_) {
        scene_->Draw(runtime, work, ready_, settings_, stats_);
        out.Bind();
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        gpu_->fxaaProgram.Use();
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, work.colorTexture());
        glUniform1i(gpu_->fxaaScene, 0);
        glUniform2f(gpu_->fxaaTexel, 1.0f / static_cast<float>(work.width()),
                    1.0f / static_cast<float>(work.height()));
        glBindVertexArray(gpu_->emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        glEnable(GL_DEPTH_TEST);
    } else {
        scene_->Draw(runtime, out, ready_, settings_, stats_);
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

const GpuMeshCache& Renderer::meshCache() const {
    return gpu_->meshes;
}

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
