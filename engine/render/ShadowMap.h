#pragma once
// The sun's shadow map: a depth texture drawn from the light over a square area that follows the camera.
// The area is a fixed size for a given view (so shadows do not swim when the camera turns) and its centre
// snaps to whole texels (so they do not crawl when it moves). Needs a current GL context.
//
// What stands still is drawn once into a second, larger map on the same texel grid and at the same depths
// (the "still" map): each frame starts as a copy of the part of it under the area, and only what moves is
// drawn on top. The still map is drawn again when the area leaves it or the sun turns.
#include <epoxy/gl.h>

#include <cstdint>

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
    // Binds the map's framebuffer and starts it for the depth pass: a copy of the still map where that is
    // drawn for the area, else cleared.
    void BeginPass();

    // Whether the still map holds the casters for the area Fit placed (MarkStillDrawn), or must be drawn.
    bool stillDrawn() const { return stillDrawn_; }
    // Binds and clears the still map for drawing what stands still, with stillViewProjection().
    void BeginStillPass();
    void MarkStillDrawn() { stillDrawn_ = true; }
    // Forgets the still map: the next Fit asks for it to be drawn again.
    void ForgetStill() { stillDrawn_ = false; }

    const Mat4& lightViewProjection() const { return viewProjection_; }
    const Mat4& stillViewProjection() const { return stillViewProjection_; }
    // World size of one texel, for the lookup offset.
    float texelWorld() const { return texelWorld_; }
    float texelUv() const { return size_ > 0 ? 1.0f / static_cast<float>(size_) : 0.0f; }
    GLuint texture() const { return texture_; }
    int size() const { return size_; }
    // How far, in texels, the area may move before the still map must be drawn again.
    int stillMargin() const { return size_ / 16; }
    // Whether a world-space box can throw a shadow into the area, or into the still map's.
    bool Covers(Vec3 center, Vec3 extents) const;
    bool StillCovers(Vec3 center, Vec3 extents) const;

  private:
    GLuint fbo_ = 0;
    GLuint texture_ = 0;
    GLuint stillFbo_ = 0;
    GLuint stillTexture_ = 0;
    int size_ = 0;
    Mat4 viewProjection_;
    Mat4 stillViewProjection_;
    float texelWorld_ = 0.0f;
    Vec3 planeNormals_[6];
    float planeOffsets_[6] = {};
    Vec3 stillPlaneNormals_[6];
    float stillPlaneOffsets_[6] = {};
    // The still map's place: the light it was fitted for, its texel size, its centre on the texel grid and
    // along the light, and where the area's corner lies in it.
    bool stillDrawn_ = false;
    bool stillPlaced_ = false;
    // Steps of the area's size per doubling.
    static constexpr float kSizeSteps = 24.0f;
    Vec3 stillToLight_;
    float stillTexel_ = 0.0f;
    float stillReach_ = 0.0f;
    int64_t stillX_ = 0, stillY_ = 0;
    float stillDepth_ = 0.0f;
    int offsetX_ = 0, offsetY_ = 0;
};

}  // namespace hh
