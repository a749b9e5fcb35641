#pragma once
// The GL objects the renderer's passes share: the shader programs with their uniform locations, the instance
// buffer, the screen triangle and the sprite quad, the meshes' GPU copies, the sun's shadow map, the frame's
// targets and the sprite textures. Made and freed with a current context; internal to the renderer.
#include <epoxy/gl.h>

#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/gl/GlProgram.h"
#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/render/GpuMeshCache.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/ShadowMap.h"

namespace hh {

struct RenderGpu {
    struct MeshUniforms {
        GLint viewProjection, shadowMatrix, shadowNormalOffset, toLight, lightColor, ambientSky,
            ambientGround, cameraPosition, fogColor, fogStart, fogDensity, shadowsOn, shadowStrength,
            shadowTexel, shadowMap, pointCount, pointPlaces, pointColors, time, skyReflection;
        static MeshUniforms Of(GlProgram& program);
    };
    struct SpriteUniforms {
        GLint modelViewProjection, model, uvRect, texture, color, cameraPosition, fogColor, fogStart,
            fogDensity;
    };
    struct SkyUniforms {
        GLint inverseViewProjection, cameraPosition, topColor, horizonColor, groundColor, fogColor, toLight,
            lightColor, sunSize, clouds, cloudCover, cloudColor, cloudDrift;
    };

    RenderGpu() = default;
    RenderGpu(const RenderGpu&) = delete;
    RenderGpu& operator=(const RenderGpu&) = delete;
    ~RenderGpu();

    // Builds what 2D drawing needs (the sprite program, the shared buffers); false (logged) when it does not
    // build. The programs every 3D scene needs follow, one at a time (BuildNextScenePart, so a start-up
    // screen shows while they compile) or all at once (BuildScene); false (logged) when one does not build.
    bool Build(bool softShadows);
    bool BuildNextScenePart();
    bool BuildScene();
    bool sceneReady() const { return sceneStage >= kSceneStages; }
    // (Re)builds the mesh program (and its other kinds, those in use) with four-tap or one-tap shadow
    // filtering; false (logged, the old program kept) when it does not build.
    bool BuildMeshProgram(bool softShadows);
    // Programs only some scenes need, built when first needed; false (logged) when they do not build.
    bool EnsureMeshProgram(bool water, bool lamps);
    bool EnsureParticleProgram();
    bool EnsureFxaaProgram();
    // The texture of a procedural sprite ("" is the plain square), made at first use.
    GLuint SpriteTexture(std::string_view name);

    struct ParticleUniforms {
        GLint viewProjection, cameraRight, cameraUp, cameraPosition, fogColor, fogStart, fogDensity, additive;
    };
    // The lit programs by kind, [sea][lamps]: the plain mesh is built with the scene, the others when first
    // needed. Lamps have programs of their own because a software rasteriser pays for the loop over them on
    // every pixel even when no lamp is in view.
    GlProgram meshPrograms[2][2];
    MeshUniforms meshUniforms[2][2]{};
    GlProgram shadowProgram, skyProgram, spriteProgram, fxaaProgram, particleProgram;
    SpriteUniforms su{};
    SkyUniforms ku{};
    GLint fxaaScene = -1, fxaaTexel = -1;
    GlProgram fxaaMarkProgram;  // the first of edge smoothing's two passes (Shaders.h)
    GLint fxaaMarkScene = -1;
    GLint shadowViewProjection = -1;
    GLuint instanceVbo = 0;
    GLuint emptyVao = 0;  // the full-screen triangle is made in the vertex shader
    GLuint quadVao = 0, quadVbo = 0;
    GLuint cloudTexture = 0;                // tiling cloud density for the sky
    static constexpr int kSceneStages = 3;  // the mesh, shadow and sky programs
    int sceneStage = 0;                     // scene parts built so far
    bool softShadowsWanted = true;          // how the mesh programs are built when their turn comes
    bool meshSoftShadows = true;            // how they were built
    ParticleUniforms pu{};
    GLuint particleVao = 0, particleVbo = 0;  // the quad's corners and the frame's particles
    GpuMeshCache meshes;
    ShadowMap shadowMap;
    RenderTarget sceneTarget;   // the raw scene when a post-process works on it afterwards
    RenderTarget windowTarget;  // the window's back buffer
    std::unordered_map<std::string, GLuint> spriteTextures;
};

inline void SetUniform(GLint loc, Vec3 v) {
    glUniform3f(loc, v.x, v.y, v.z);
}
inline void SetUniform(GLint loc, Color c, float k = 1.0f) {
    glUniform3f(loc, c.r * k, c.g * k, c.b * k);
}
inline void SetUniform(GLint loc, const Mat4& m) {
    glUniformMatrix4fv(loc, 1, GL_FALSE, m.Data());
}

}  // namespace hh
