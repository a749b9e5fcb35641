#pragma once
// The sun's shadow map: a depth texture drawn from the light over a square area that follows the camera.
// The area is a fixed size for a given view (so shadows do not swim when the camera turns) and its centre
// snaps to whole texels (so they do not crawl when it moves). Needs a current GL context.
#include <epoxy/gl.h>

#include "engine/math/Mat4.h"
#include "engine/math/Vec3.h"

namespace hh {

class ShadowMap {
  public:
    ShadowMap() = default;
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;
    ~ShadowMap();

    bool Ensure(int size);
    // Places the light's view: `toLight` points at the sun; the area covers the camera's view out to
    // `distance` metres. Casters up to `casterReach` metres toward the sun outside the area still cast.
    void Fit(Vec3 toLight, Vec3 cameraPosition, Quat cameraRotation, float fovY, float aspect, float distance,
             float casterReach = 150.0f);
    // Binds the map's framebuffer and clears it for the depth pass.
    void BeginPass();

    const Mat4& lightViewProjection() const { return viewProjection_; }
    // World size of one texel, for the lookup offset.
    float texelWorld() const { return texelWorld_; }
    float texelUv() const { return size_ > 0 ? 1.0f / static_cast<float>(size_) : 0.0f; }
    GLuint texture() const { return texture_; }
    int size() const { return size_; }
    // Whether a world-space box can throw a shadow into the area.
    bool Covers(Vec3 center, Vec3 extents) const;

  private:
    GLuint fbo_ = 0;
    GLuint texture_ = 0;
    int size_ = 0;
    Mat4 viewProjection_;
    float texelWorld_ = 0.0f;
    Vec3 planeNormals_[6];
    float planeOffsets_[6] = {};
};

}  // namespace hh
