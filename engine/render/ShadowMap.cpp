#include "engine/render/ShadowMap.h"

#include <cmath>

#include "engine/render/Frustum.h"

namespace hh {

ShadowMap::~ShadowMap() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (texture_) glDeleteTextures(1, &texture_);
}

bool ShadowMap::Ensure(int size) {
    if (size < 16) size = 16;
    if (texture_ && size == size_) return true;
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (texture_) glDeleteTextures(1, &texture_);
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    size_ = size;
    return ok;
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

    Vec3 lightDir = -toLight.Normalized();  // the way the light travels
    Vec3 up = std::fabs(lightDir.y) > 0.99f ? Vec3::Forward() : Vec3::Up();
    Quat rot = Quat::LookRotation(lightDir, up);
    texelWorld_ = 2.0f * radius / static_cast<float>(size_ > 0 ? size_ : 1);
    Vec3 local = Quat::Inverse(rot) * center;
    local.x = std::floor(local.x / texelWorld_) * texelWorld_;
    local.y = std::floor(local.y / texelWorld_) * texelWorld_;
    center = rot * local;

    Vec3 eye = center - lightDir * (radius + casterReach);
    Mat4 view = Mat4::View(eye, rot);
    Mat4 proj = Mat4::Orthographic(-radius, radius, -radius, radius, 0.0f, 2.0f * radius + casterReach);
    viewProjection_ = proj * view;
    Frustum::Planes(viewProjection_, planeNormals_, planeOffsets_);
}

void ShadowMap::BeginPass() {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, size_, size_);
    glClear(GL_DEPTH_BUFFER_BIT);
}

bool ShadowMap::Covers(Vec3 center, Vec3 extents) const {
    return Frustum::BoxVisible(planeNormals_, planeOffsets_, center, extents);
}

}  // namespace hh
