#include "engine/render/RenderGpu.h"

#include "engine/render/Shaders.h"
#include "engine/render/SpriteLibrary.h"

namespace hh {

bool RenderGpu::BuildMeshProgram(bool softShadows) {
    GlProgram program;
    if (!program.Build("mesh", shaders::kMeshVertex, shaders::kMeshFragment,
                       softShadows ? "#define SOFT_SHADOWS 1\n" : "#define SOFT_SHADOWS 0\n"))
        return false;
    meshProgram = std::move(program);
    GlProgram& m = meshProgram;
    mu = {m.Uniform("uViewProjection"), m.Uniform("uShadowMatrix"),   m.Uniform("uShadowNormalOffset"),
          m.Uniform("uToLight"),        m.Uniform("uLightColor"),     m.Uniform("uAmbientSky"),
          m.Uniform("uAmbientGround"),  m.Uniform("uCameraPosition"), m.Uniform("uFogColor"),
          m.Uniform("uFogStart"),       m.Uniform("uFogDensity"),     m.Uniform("uShadowsOn"),
          m.Uniform("uShadowStrength"), m.Uniform("uShadowTexel"),    m.Uniform("uShadowMap")};
    return true;
}

bool RenderGpu::Build(bool softShadows) {
    const bool built = BuildMeshProgram(softShadows) &&
                       shadowProgram.Build("shadow", shaders::kShadowVertex, shaders::kShadowFragment) &&
                       skyProgram.Build("sky", shaders::kSkyVertex, shaders::kSkyFragment) &&
                       spriteProgram.Build("sprite", shaders::kSpriteVertex, shaders::kSpriteFragment) &&
                       fxaaProgram.Build("fxaa", shaders::kScreenVertex, shaders::kFxaaFragment);
    if (!built) return false;
    GlProgram& s = spriteProgram;
    su = {s.Uniform("uModelViewProjection"),
          s.Uniform("uModel"),
          s.Uniform("uUvRect"),
          s.Uniform("uTexture"),
          s.Uniform("uColor"),
          s.Uniform("uCameraPosition"),
          s.Uniform("uFogColor"),
          s.Uniform("uFogStart"),
          s.Uniform("uFogDensity")};
    GlProgram& k = skyProgram;
    ku = {k.Uniform("uInverseViewProjection"),
          k.Uniform("uCameraPosition"),
          k.Uniform("uTopColor"),
          k.Uniform("uHorizonColor"),
          k.Uniform("uGroundColor"),
          k.Uniform("uFogColor"),
          k.Uniform("uToLight"),
          k.Uniform("uLightColor"),
          k.Uniform("uSunSize")};
    shadowViewProjection = shadowProgram.Uniform("uLightViewProjection");
    fxaaScene = fxaaProgram.Uniform("uScene");
    fxaaTexel = fxaaProgram.Uniform("uTexel");
    glGenBuffers(1, &instanceVbo);

    glGenVertexArrays(1, &emptyVao);
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
    glGenVertexArrays(1, &quadVao);
    glGenBuffers(1, &quadVbo);
    glBindVertexArray(quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindVertexArray(0);
    return true;
}

RenderGpu::~RenderGpu() {
    for (auto& [name, tex] : spriteTextures) glDeleteTextures(1, &tex);
    if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
    if (quadVao) glDeleteVertexArrays(1, &quadVao);
    if (quadVbo) glDeleteBuffers(1, &quadVbo);
    if (instanceVbo) glDeleteBuffers(1, &instanceVbo);
}

GLuint RenderGpu::SpriteTexture(std::string_view name) {
    std::string key(name.empty() ? "square" : name);
    if (auto it = spriteTextures.find(key); it != spriteTextures.end()) return it->second;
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
    spriteTextures.emplace(key, tex);
    return tex;
}

}  // namespace hh
