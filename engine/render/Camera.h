#pragma once
// A perspective camera looking along its object's forward axis. Of all active and enabled cameras, the one
// with the highest depth draws the frame (on a tie the one met last in the scene order: the active scene's
// objects as they were made, then the surviving ones), so views switch by activating and deactivating camera
// objects. Enabled cameras are listed in the runtime's index, so finding them costs no walk of the scene.
//
// Screen points are in pixels with the origin at the bottom-left corner and y up; their z is the distance in
// front of the camera along its forward axis.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/math/Vec3.h"
#include "engine/render/Ray.h"

namespace hh {

template <class T>
class Describer;

class Runtime;

class Camera : public Component {
    HH_COMPONENT(Camera)
  public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0.0f;
    bool clearSky = true;  // the sky gradient of RenderSettings; otherwise a flat backgroundColor
    Color backgroundColor = Color(0.19f, 0.30f, 0.47f);

    // Clip values as used for drawing: field of view within [1, 179], near > 0, far > near.
    float SafeFieldOfView() const;
    float SafeNear() const;
    float SafeFar() const;

    Mat4 worldToCameraMatrix() const;
    Mat4 ProjectionMatrix(float aspect) const;
    // Projection × view for a target of the given size in pixels.
    Mat4 ViewProjection(float width, float height) const;

    Vec3 WorldToScreenPoint(Vec3 world, float screenWidth, float screenHeight) const;
    Ray ScreenPointToRay(Vec3 screenPoint, float screenWidth, float screenHeight) const;
    // Viewport points run from (0, 0) bottom-left to (1, 1) top-right.
    Vec3 WorldToViewportPoint(Vec3 world) const;
    Ray ViewportPointToRay(Vec3 viewportPoint) const;
    // The same against the screen size (hh::Screen).
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Ray ScreenPointToRay(Vec3 screenPoint) const;

    // The camera tagged "MainCamera" that is active and enabled (the first in scene order), or nullptr. While
    // a scene wakes, cameras count from their OnEnable on: an Awake sees those woken before it.
    static Camera* main();
    // The camera that draws the frame: highest depth among the active and enabled ones, or nullptr.
    static Camera* Drawing(const Runtime& runtime);
    // The active and enabled cameras in scene order.
    static std::vector<Camera*> allCameras(const Runtime& runtime);

    // The aspect used for a target without a size.
    static constexpr float kDefaultWidth = 1280.0f;
    static constexpr float kDefaultHeight = 720.0f;

    static void describe(Describer<Camera>& d);

  private:
    void Enlist(bool listed) override;
};

}  // namespace hh
