#include "engine/render/ShadowMap.h"

#include <cmath>

#include "engine/render/Frustum.h"

namespace hh {

namespace {

// A depth texture with its framebuffer, compared and filtered for lookups.
bool MakeDepthTarget(int size, GLuint& texture, GLuint& fbo) {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (texture) glDeleteTextures(1, &texture);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return ok;
}

}  // namespace

ShadowMap::~ShadowMap() {
    for (GLuint* fbo : {&fbo_, &stillFbo_})
        if (*fbo) glDeleteFramebuffers(1, fbo);
    for (GLuint* texture : {&texture_, &stillTexture_})
        if (*texture) glDeleteTextures(1, texture);
}

bool ShadowMap::Ensure(int size) {
    if (size < 16) size = 16;
    if (texture_ && size == size_) return true;
    size_ = size;
    stillDrawn_ = stillPlaced_ = false;
    bool ok = MakeDepthTarget(size, texture_, fbo_);
    return MakeDepthTarget(size + 2 * stillMargin(), stillTexture_, stillFbo_) && ok;
}

void ShadowMap::Fit(Vec3 toLight, Vec3 camPos, Quat camRot, float fovY, float aspect, float distance,
                    float casterReach) {
    // Bounding sphere of the view out to `distance`: its radius depends on the lens only, so it is steady.
    float ty = std::tan(fovY * Mathf::kDeg2Rad * 0.5f), tx = ty * aspect;
    float diag2 = tx * tx + ty * ty;
    // Centre at depth c minimising the radius over the slice [0, distance].
    float c = std::min(distance, distance * 0.5f * (1.0f + diag2));
    float rFar = std::sqrt((distance - c) * (distance - c) + distance * distance * diag2);
    float radius = std::max(rFar, c);
    Vec3 center = camPos + camRot * Vec3(0, 0, c);
    // A lens that widens with speed would resize the area every frame, and the still map with it: the size
    // goes up in steps of about 3%, which a widening lens crosses only now and then.
    radius = std::exp2(std::ceil(std::log2(radius) * kSizeSteps) / kSizeSteps);

    Vec3 lightDir = -toLight.Normalized();  // the way the light travels
    Vec3 up = std::fabs(lightDir.y) > 0.99f ? Vec3::Forward() : Vec3::Up();
    Quat rot = Quat::LookRotation(lightDir, up);
    texelWorld_ = 2.0f * radius / static_cast<float>(size_ > 0 ? size_ : 1);
    Vec3 local = Quat::Inverse(rot) * center;
    const auto gridX = static_cast<int64_t>(std::floor(local.x / texelWorld_));
    const auto gridY = static_cast<int64_t>(std::floor(local.y / texelWorld_));

    // The still map lies on the same grid with a margin around the area, and both measure depth from the
    // same plane across the light, so a texel copied from it holds what the area's own would.
    const int margin = stillMargin();
    const float slack = static_cast<float>(margin) * texelWorld_;
    const bool keep = stillPlaced_ && toLight.x == stillToLight_.x && toLight.y == stillToLight_.y &&
                      toLight.z == stillToLight_.z && texelWorld_ == stillTexel_ &&
                      casterReach == stillReach_ && std::llabs(gridX - stillX_) <= margin &&
                      std::llabs(gridY - stillY_) <= margin && std::fabs(local.z - stillDepth_) <= slack;
    if (!keep) {
        stillPlaced_ = true;
        stillDrawn_ = false;
        stillToLight_ = toLight;
        stillTexel_ = texelWorld_;
        stillReach_ = casterReach;
        stillX_ = gridX;
        stillY_ = gridY;
        stillDepth_ = local.z;
    }
    // The depth range reaches `slack` further both ways: the area's centre may lie that far off the plane.
    const float depth = 2.0f * (radius + slack) + casterReach;
    auto lightViewProjection = [&](int64_t x, int64_t y, float halfSize) {
        const Vec3 at =
            rot * Vec3(static_cast<float>(x) * texelWorld_, static_cast<float>(y) * texelWorld_, stillDepth_);
        const Vec3 eye = at - lightDir * (radius + slack + casterReach);
        return Mat4::Orthographic(-halfSize, halfSize, -halfSize, halfSize, 0.0f, depth) *
               Mat4::View(eye, rot);
    };
    viewProjection_ = lightViewProjection(gridX, gridY, radius);
    stillViewProjection_ = lightViewProjection(stillX_, stillY_, radius + slack);
    Frustum::Planes(viewProjection_, planeNormals_, planeOffsets_);
    Frustum::Planes(stillViewProjection_, stillPlaneNormals_, stillPlaneOffsets_);
    // Where the area's corner texel falls in the still map, read back through both projections so the
    // axes' directions need no assumptions.
    const Vec3 corner = rot * Vec3((static_cast<float>(gridX) + 0.5f) * texelWorld_ - radius,
                                   (static_cast<float>(gridY) + 0.5f) * texelWorld_ - radius, stillDepth_);
    const Vec3 inStill = stillViewProjection_.MultiplyPoint(corner);
    const Vec3 inArea = viewProjection_.MultiplyPoint(corner);
    const float stillSize = static_cast<float>(size_ + 2 * margin);
    offsetX_ = static_cast<int>(std::floor((inStill.x * 0.5f + 0.5f) * stillSize)) -
               static_cast<int>(std::floor((inArea.x * 0.5f + 0.5f) * static_cast<float>(size_)));
    offsetY_ = static_cast<int>(std::floor((inStill.y * 0.5f + 0.5f) * stillSize)) -
               static_cast<int>(std::floor((inArea.y * 0.5f + 0.5f) * static_cast<float>(size_)));
}

void ShadowMap::BeginStillPass() {
    const int size = size_ + 2 * stillMargin();
    glBindFramebuffer(GL_FRAMEBUFFER, stillFbo_);
    glViewport(0, 0, size, size);
    glClear(GL_DEPTH_BUFFER_BIT);
}

void ShadowMap::BeginPass() {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, size_, size_);
    if (!stillDrawn_) {
        glClear(GL_DEPTH_BUFFER_BIT);
        return;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, stillFbo_);
    glBlitFramebuffer(offsetX_, offsetY_, offsetX_ + size_, offsetY_ + size_, 0, 0, size_, size_,
                      GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
}

bool ShadowMap::Covers(Vec3 center, Vec3 extents) const {
    return Frustum::BoxVisible(planeNormals_, planeOffsets_, center, extents);
}

bool ShadowMap::StillCovers(Vec3 center, Vec3 extents) const {
    return Frustum::BoxVisible(stillPlaneNormals_, stillPlaneOffsets_, center, extents);
}

}  // namespace hh
