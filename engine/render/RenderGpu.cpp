/*
 * Compiles the shader programs and creates the textures, buffers and vertex arrays used for
 * drawing, all of which need a current GL context. Build comes first: it makes the sprite program
 * and shared quad and records the shadow choice. BuildNextScenePart then makes the scene's
 * programs one stage per call, or BuildScene runs the stages in a row. The Ensure functions
 * compile less common programs on first use and return at once afterwards. Uniform locations are
 * looked up right after each build, because they belong to one linked program.
 */
#include "engine/render/RenderGpu.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/Mipmaps.h"
#include "engine/render/Shaders.h"
#include "engine/render/SpriteLibrary.h"

namespace hh {

namespace {

// Each switch is written as 0 or 1, never left out, so one shader source gives a distinct program
// for each combination.
std::string MeshDefines(bool softShadows, bool water, bool lamps) {
    return std::string(softShadows ? "#define SOFT_SHADOWS 1\n" : "#define SOFT_SHADOWS 0\n") +
           (water ? "#define WATER 1\n" : "#define WATER 0\n") +
           (lamps ? "#define LAMPS 1\n" : "#define LAMPS 0\n");
}

// Cloud density that tiles: value noise on a wrapping lattice, four octaves.
GLuint MakeCloudTexture() {
    constexpr int kSize = 128;
    // Pseudo-random value from 0 to 1 for a lattice point. Coordinates wrap at the period, so with
    // period 4 column 4 equals column 0 and the texture's edges meet without a seam. The hash uses
    // unsigned arithmetic, where overflow is well defined.
    auto lattice = [](int x, int y, int period) {
        x = ((x % period) + period) % period;
        y = ((y % period) + period) % period;
        uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
        h = (h ^ (h >> 13)) * 1274126177u;
        return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
    };
    std::vector<uint8_t> texels(kSize * kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            float sum = 0.0f, weight = 0.5f, total = 0.0f;
            // Periods 4, 8, 16 and 32 get weights 0.5, 0.25, 0.125 and 0.0625. Those add up to
            // 0.9375, so dividing by total brings the sum back to 0 to 1 and the result fits a
            // byte. For x = 40 and period 4, fx is 1.25: cell 1, a quarter across, which the
            // smoothing curve turns into about 0.156.
            for (int period = 4; period <= 32; period *= 2) {
                const float fx = static_cast<float>(x) * static_cast<float>(period) / kSize;
                const float fy = static_cast<float>(y) * static_cast<float>(period) / kSize;
                const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
                float tx = fx - static_cast<float>(ix), ty = fy - static_cast<float>(iy);
                tx = tx * tx * (3.0f - 2.0f * tx);
                ty = ty * ty * (3.0f - 2.0f * ty);
                const float top =
                    lattice(ix, iy, period) + (lattice(ix + 1, iy, period) - lattice(ix, iy, period)) * tx;
                const float bottom = lattice(ix, iy + 1, period) +
                                     (lattice(ix + 1, iy + 1, period) - lattice(ix, iy + 1, period)) * tx;
                sum += weight * (top + (bottom - top) * ty);
                total += weight;
                weight *= 0.5f;
            }
            texels[static_cast<size_t>(y) * kSize + x] = static_cast<uint8_t>(255.0f * sum / total);
        }
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    UploadMipmapped(GL_R8, GL_RED, 1, kSize, kSize, std::move(texels));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Repeating is what makes use of the wrapped lattice: coordinates past 1 continue into the
    // same pattern.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D, 0);
    return tex;
}

}  // namespace

// Values are matched to the fields by position, so this list and the struct must keep the same
// order.
RenderGpu::MeshUniforms RenderGpu::MeshUniforms::Of(GlProgram& m) {
    return {m.Uniform("uViewProjection"), m.Uniform("uShadowMatrix"),   m.Uniform("uShadowNormalOffset"),
            m.Uniform("uToLight"),        m.Uniform("uLightColor"),     m.Uniform("uAmbientSky"),
            m.Uniform("uAmbientGround"),  m.Uniform("uCameraPosition"), m.Uniform("uFogColor"),
            m.Uniform("uFogStart"),       m.Uniform("uFogDensity"),     m.Uniform("uShadowsOn"),
            m.Uniform("uShadowStrength"), m.Uniform("uShadowTexel"),    m.Uniform("uShadowMap"),
            m.Uniform("uPointCount"),     m.Uniform("uPointPlaces"),    m.Uniform("uPointColors"),
            m.Uniform("uTime"),           m.Uniform("uSkyReflection")};
}

// Switches every mesh program in use to the given shadow filtering. The plain one is compiled into
// a local first, so if that fails the old program, its uniforms and meshSoftShadows all stay as
// they were.
bool RenderGpu::BuildMeshProgram(bool softShadows) {
    GlProgram mesh;
    if (!mesh.Build("mesh", shaders::kMeshVertex, shaders::kMeshFragment,
                    MeshDefines(softShadows, false, false)))
        return false;
    meshPrograms[0][0] = std::move(mesh);
    meshUniforms[0][0] = MeshUniforms::Of(meshPrograms[0][0]);
    // Set before the loop, because EnsureMeshProgram reads it when it recompiles the variants.
    meshSoftShadows = softShadows;
    // The others, once they are in use, always match.
    bool ok = true;
    for (bool water : {false, true})
        for (bool lamps : {false, true}) {
            // Skips the plain program, already replaced, and variants not built so far, which pick
            // up the new setting on first use.
            if ((!water && !lamps) || !meshPrograms[water][lamps].valid()) continue;
            // Emptied first, or EnsureMeshProgram would find it valid and keep the old shadow
            // code. The call stands left of && so one failure does not stop the remaining variants
            // from being rebuilt.
            meshPrograms[water][lamps] = GlProgram();
            ok = EnsureMeshProgram(water, lamps) && ok;
        }
    return ok;
}

bool RenderGpu::EnsureMeshProgram(bool water, bool lamps) {
    GlProgram& program = meshPrograms[water][lamps];
    if (program.valid()) return true;
    const char* name = water ? (lamps ? "sea with lamps" : "sea") : (lamps ? "mesh with lamps" : "mesh");
    if (!program.Build(name, shaders::kMeshVertex, shaders::kMeshFragment,
                       MeshDefines(meshSoftShadows, water, lamps)))
        return false;
    meshUniforms[water][lamps] = MeshUniforms::Of(program);
    return true;
}

bool RenderGpu::EnsureParticleProgram() {
    if (particleProgram.valid()) return true;
    if (!particleProgram.Build("particle", shaders::kParticleVertex, shaders::kParticleFragment))
        return false;
    GlProgram& pp = particleProgram;
    pu = {pp.Uniform("uViewProjection"), pp.Uniform("uCameraRight"), pp.Uniform("uCameraUp"),
          pp.Uniform("uCameraPosition"), pp.Uniform("uFogColor"),    pp.Uniform("uFogStart"),
          pp.Uniform("uFogDensity"),     pp.Uniform("uAdditive")};
    return true;
}

// Only the full pass decides the result; the marking program is optional, and its uniform is
// looked up only if it compiled.
bool RenderGpu::EnsureFxaaProgram() {
    if (fxaaProgram.valid()) return true;
    if (!fxaaProgram.Build("fxaa", shaders::kScreenVertex, shaders::kFxaaFragment, "#define MARK_EDGES 0\n"))
        return false;
    fxaaScene = fxaaProgram.Uniform("uScene");
    fxaaTexel = fxaaProgram.Uniform("uTexel");
    // Without the marking pass the full pass shades every pixel, to the same picture.
    if (fxaaMarkProgram.Build("fxaa edges", shaders::kScreenVertex, shaders::kFxaaFragment,
                              "#define MARK_EDGES 1\n"))
        fxaaMarkScene = fxaaMarkProgram.Uniform("uScene");
    return true;
}

bool RenderGpu::Build(bool softShadows) {
    // Kept for stage 0 of BuildNextScenePart, which compiles the mesh program later.
    softShadowsWanted = softShadows;
    if (!spriteProgram.Build("sprite", shaders::kSpriteVertex, shaders::kSpriteFragment)) return false;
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
    glGenBuffers(1, &instanceVbo);
    glGenVertexArrays(1, &emptyVao);
    // Two counter-clockwise triangles forming a unit square centred on the origin, so scaling by a
    // size gives a quad of that size.
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
    glGenVertexArrays(1, &quadVao);
    glGenBuffers(1, &quadVbo);
    glBindVertexArray(quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // The pointer call records whichever buffer is bound to GL_ARRAY_BUFFER, so quadVbo must be
    // bound before it; the same holds for particleVao below.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glGenVertexArrays(1, &particleVao);
    glGenBuffers(1, &particleVbo);
    glBindVertexArray(particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    // Attributes 1 and 2 advance once per particle instead of once per corner. Their pointers are
    // not set here, so they must be given before particleVao is drawn with.
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribDivisor(1, 1);
    glVertexAttribDivisor(2, 1);
    glBindVertexArray(0);
    return true;
}

// Runs the current stage and moves on only if it succeeded, so a failed stage is tried again on
// the next call. Past the last stage it does nothing and reports success.
bool RenderGpu::BuildNextScenePart() {
    switch (sceneStage) {
        case 0:
            if (!BuildMeshProgram(softShadowsWanted)) return false;
            break;
        case 1:
            if (!shadowProgram.Build("shadow", shaders::kShadowVertex, shaders::kShadowFragment))
                return false;
            shadowViewProjection = shadowProgram.Uniform("uLightViewProjection");
            break;
        case 2: {
            if (!skyProgram.Build("sky", shaders::kSkyVertex, shaders::kSkyFragment)) return false;
            GlProgram& k = skyProgram;
            ku = {k.Uniform("uInverseViewProjection"),
                  k.Uniform("uCameraPosition"),
                  k.Uniform("uTopColor"),
                  k.Uniform("uHorizonColor"),
                  k.Uniform("uGroundColor"),
                  k.Uniform("uFogColor"),
                  k.Uniform("uToLight"),
                  k.Uniform("uLightColor"),
                  k.Uniform("uSunSize"),
                  k.Uniform("uClouds"),
                  k.Uniform("uCloudCover"),
                  k.Uniform("uCloudColor"),
                  k.Uniform("uCloudDrift")};
            cloudTexture = MakeCloudTexture();
            break;
        }
        default:
            return true;
    }
    ++sceneStage;
    return true;
}

// Stops at the first failure; as the stage does not advance then, looping on would repeat it
// forever.
bool RenderGpu::BuildScene() {
    while (!sceneReady())
        if (!BuildNextScenePart()) return false;
    return true;
}

// Zero marks an object that was never created, so a partly built instance can be destroyed too.
// The GL context must still be current.
RenderGpu::~RenderGpu() {
    if (cloudTexture) glDeleteTextures(1, &cloudTexture);
    if (particleVao) glDeleteVertexArrays(1, &particleVao);
    if (particleVbo) glDeleteBuffers(1, &particleVbo);
    for (auto& [name, tex] : spriteTextures) glDeleteTextures(1, &tex);
    if (emptyVao) glDeleteVertexArrays(1, &emptyVao);
    if (quadVao) glDeleteVertexArrays(1, &quadVao);
    if (quadVbo) glDeleteBuffers(1, &quadVbo);
    if (instanceVbo) glDeleteBuffers(1, &instanceVbo);
}

// Loads a sprite on first request and answers from the cache afterwards. An empty name shares the
// "square" entry. A fresh load leaves its texture bound while a cache hit binds nothing, so
// callers must bind the result themselves.
GLuint RenderGpu::SpriteTexture(std::string_view name) {
    std::string key(name.empty() ? "square" : name);
    if (auto it = spriteTextures.find(key); it != spriteTextures.end()) return it->second;
    const Image& img = SpriteLibrary::Get(key);
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    UploadMipmapped(GL_RGBA8, GL_RGBA, 4, img.width(), img.height(), img.pixels());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamping keeps linear filtering from blending in texels of the opposite edge along the
    // sprite's border.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    spriteTextures.emplace(key, tex);
    return tex;
}

}  // namespace hh
