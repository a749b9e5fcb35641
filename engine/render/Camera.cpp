/*
 * Turns a camera's lens fields and its transform's pose into view and projection matrices,
 * converts points between world, viewport and screen space, and picks cameras out of the runtime's
 * index. Matrices and conversions read the lens through the Safe* getters, so a bad stored value
 * is replaced on use and the field itself stays as it was. The overloads without a size take the
 * current screen size and then share the path of the sized ones. Camera lookups see just what
 * Enlist has put in the index.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/data/Describer.h"
#include "engine/device/Screen.h"

namespace hh {

float Camera::SafeFieldOfView() const {
    // The finite test comes first because clamping can't be relied on to remove NaN: 200 gives
    // 179, NaN gives 60.
    return std::isfinite(fieldOfView) ? Mathf::Clamp(fieldOfView, 1.0f, 179.0f) : 60.0f;
}

float Camera::SafeNear() const {
    return std::isfinite(nearClipPlane) && nearClipPlane > 1e-4f ? nearClipPlane : 0.01f;
}

float Camera::SafeFar() const {
    float n = SafeNear();
    // Far must exceed near by at least 0.1%, or the depth range collapses; near 0.3 with far 0.3
    // gives 300.
    return std::isfinite(farClipPlane) && farClipPlane > n * 1.001f ? farClipPlane : n * 1000.0f;
}

Mat4 Camera::worldToCameraMatrix() const {
    return Mat4::View(transform().position(), transform().rotation());
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
    // Written as a negated comparison so that NaN is caught as well as zero and negatives.
    if (!(aspect > 0.0f) || !std::isfinite(aspect)) aspect = kDefaultWidth / kDefaultHeight;
    return Mat4::Perspective(SafeFieldOfView(), aspect, SafeNear(), SafeFar());
}

Mat4 Camera::ViewProjection(float width, float height) const {
    // A zero height is passed on as aspect 0, which ProjectionMatrix swaps for the default.
    return ProjectionMatrix(height > 0.0f ? width / height : 0.0f) * worldToCameraMatrix();
}

namespace {

Vec2 CurrentScreenSize() {
    return {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
}

float Aspect(float w, float h) {
    return w > 0.0f && h > 0.0f ? w / h : Camera::kDefaultWidth / Camera::kDefaultHeight;
}

// Viewport point of a world point for a camera pose; z is the distance along the view axis.
Vec3 ToViewport(const Camera& cam, Vec3 world, float aspect) {
    Vec3 v = cam.worldToCameraMatrix().MultiplyPoint(world);
    float f = 1.0f / std::tan(cam.SafeFieldOfView() * Mathf::kDeg2Rad * 0.5f);
    // Keeps the division finite at the camera's own plane. Negative depths pass through, so points
    // behind the camera come out mirrored; callers tell them by the sign of the returned z, which
    // is the unclamped depth.
    float z = std::fabs(v.z) > 1e-7f ? v.z : 1e-7f;
    float ndcX = v.x * f / aspect / z;
    float ndcY = v.y * f / z;
    return {ndcX * 0.5f + 0.5f, ndcY * 0.5f + 0.5f, v.z};
}

Ray FromViewport(const Camera& cam, Vec3 p, float aspect) {
    float f = 1.0f / std::tan(cam.SafeFieldOfView() * Mathf::kDeg2Rad * 0.5f);
    // Inverse of ToViewport at depth 1, so scaling by the near distance lands on the near plane.
    // With a 90 degree field of view (f = 1) and aspect 2, viewport (1, 0.5) gives (2, 0, 1). p.z
    // is ignored.
    Vec3 dirView{(p.x * 2.0f - 1.0f) * aspect / f, (p.y * 2.0f - 1.0f) / f, 1.0f};
    Quat rot = cam.transform().rotation().Normalized();
    Ray ray;
    // Rays start on the near plane, like picking in most engines.
    ray.origin = cam.transform().position() + rot * (dirView * cam.SafeNear());
    ray.direction = (rot * dirView).Normalized();
    return ray;
}

}  // namespace

Vec3 Camera::WorldToScreenPoint(Vec3 world, float w, float h) const {
    Vec3 v = ToViewport(*this, world, Aspect(w, h));
    return {v.x * w, v.y * h, v.z};
}

Ray Camera::ScreenPointToRay(Vec3 p, float w, float h) const {
    // A zero-sized axis falls back to the centre of the view.
    Vec3 v{w > 0.0f ? p.x / w : 0.5f, h > 0.0f ? p.y / h : 0.5f, 0.0f};
    return FromViewport(*this, v, Aspect(w, h));
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    Vec2 s = CurrentScreenSize();
    return ToViewport(*this, world, Aspect(s.x, s.y));
}

Ray Camera::ViewportPointToRay(Vec3 p) const {
    Vec2 s = CurrentScreenSize();
    return FromViewport(*this, p, Aspect(s.x, s.y));
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    Vec2 s = CurrentScreenSize();
    return WorldToScreenPoint(world, s.x, s.y);
}

Ray Camera::ScreenPointToRay(Vec3 p) const {
    Vec2 s = CurrentScreenSize();
    return ScreenPointToRay(p, s.x, s.y);
}

void Camera::Enlist(bool listed) {
    runtime().Index<Camera>().Set(*this, listed);
}

std::vector<Camera*> Camera::allCameras(const Runtime& runtime) {
    return runtime.Index<Camera>().All();
}

Camera* Camera::Drawing(const Runtime& runtime) {
    Camera* best = nullptr;
    runtime.Index<Camera>().ForEach([&](Camera& c) {
        // On equal depth the camera visited later wins.
        if (!best || c.depth >= best->depth) best = &c;
    });
    return best;
}

Camera* Camera::main() {
    Runtime* rt = Runtime::Current();
    if (!rt) return nullptr;
    Camera* found = nullptr;
    rt->Index<Camera>().ForEach([&](Camera& c) {
        // The first tagged camera visited is kept; null when none matches.
        if (!found && c.CompareTag("MainCamera")) found = &c;
    });
    return found;
}

void Camera::describe(Describer<Camera>& d) {
    d.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("depth", &Camera::depth)
        .field("clearSky", &Camera::clearSky)
        .field("backgroundColor", &Camera::backgroundColor);
}

}  // namespace hh
