// Cameras: which one draws, the main camera, and the mapping between world points, screen points and rays.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Runtime.h"
#include "engine/device/Screen.h"
#include "engine/render/Camera.h"
#include "tests/support/HeadlessRuntime.h"

namespace hh {
namespace {

Camera* AddCamera(Runtime& rt, const char* name, float depth, bool active = true, bool enabled = true) {
    GameObject* o = rt.CreateObject(name);
    auto* c = o->AddComponent<Camera>();
    c->depth = depth;
    c->SetEnabled(enabled);
    o->SetActive(active);
    return c;
}

TEST(CameraSelection, HighestActiveEnabledDepthDraws) {
    struct Cam {
        float depth;
        bool active, enabled;
    };
    struct Case {
        const char* name;
        std::vector<Cam> cams;
        int expected;  // index, -1 for none
    };
    const Case cases[] = {
        {"none", {}, -1},
        {"single", {{0, true, true}}, 0},
        {"higher depth wins", {{0, true, true}, {2, true, true}, {1, true, true}}, 1},
        {"inactive object is skipped", {{0, true, true}, {5, false, true}}, 0},
        {"disabled component is skipped", {{0, true, true}, {5, true, false}}, 0},
        {"negative depths compare too", {{-3, true, true}, {-1, true, true}}, 1},
        {"a tie goes to the one met last", {{1, true, true}, {1, true, true}}, 1},
        {"all off", {{0, false, true}, {1, true, false}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime rt;
        std::vector<Camera*> made;
        for (const Cam& cam : c.cams)
            made.push_back(AddCamera(rt, "Cam", cam.depth, cam.active, cam.enabled));
        EXPECT_EQ(Camera::Drawing(rt), c.expected < 0 ? nullptr : made[static_cast<size_t>(c.expected)]);
    }
}

TEST(CameraSelection, ViewsSwitchByActivatingObjects) {
    Runtime rt;
    Camera* outside = AddCamera(rt, "OutSideCamera", 0);
    GameObject* vehicle = rt.CreateObject("Vehicle");
    GameObject* inside = rt.CreateObject("Inside", vehicle);
    inside->AddComponent<Camera>();
    inside->SetActive(false);
    EXPECT_EQ(Camera::Drawing(rt), outside);
    // Show the vehicle's own camera, hide the outside one: the view follows.
    inside->SetActive(true);
    outside->gameObject().SetActive(false);
    EXPECT_EQ(Camera::Drawing(rt), inside->GetComponent<Camera>());
    // A camera under an inactive parent is not active in the hierarchy.
    vehicle->SetActive(false);
    EXPECT_EQ(Camera::Drawing(rt), nullptr);
    outside->gameObject().SetActive(true);
    EXPECT_EQ(Camera::Drawing(rt), outside);
    EXPECT_EQ(Camera::allCameras(rt).size(), 1u);
}

// On equal depth the camera met last in the scene order draws (the active scene's as they were made, then
// the surviving ones), whenever the cameras were switched on.
TEST(CameraSelection, TiesGoByTheSceneOrderNotByWhenCamerasWereSwitchedOn) {
    test::HeadlessRuntime h;
    h.AddScene("Level", [](Runtime& rt, Scene&) { AddCamera(rt, "LevelCam", 1); });
    Runtime& rt = h.rt();
    Camera* chase = AddCamera(rt, "Chase", 1);
    Camera* hood = AddCamera(rt, "Hood", 1);
    for (Camera* c : {hood, chase}) c->SetEnabled(false);
    for (Camera* c : {hood, chase}) c->SetEnabled(true);
    EXPECT_EQ(Camera::Drawing(rt), hood);
    hood->gameObject().SetActive(false);
    EXPECT_EQ(Camera::Drawing(rt), chase);
    hood->gameObject().SetActive(true);
    EXPECT_EQ(Camera::Drawing(rt), hood);

    rt.DontDestroyOnLoad(&chase->gameObject());
    EXPECT_EQ(Camera::Drawing(rt), chase);
    h.Load("Level");
    ASSERT_EQ(Camera::allCameras(rt).size(), 2u);
    EXPECT_EQ(Camera::allCameras(rt)[0]->name(), "LevelCam");
    EXPECT_EQ(Camera::Drawing(rt), chase);
    chase->depth = 0;
    EXPECT_EQ(Camera::Drawing(rt)->name(), "LevelCam");
}

TEST(CameraSelection, MainCameraIsTheTaggedActiveOne) {
    Runtime rt;
    Camera* untagged = AddCamera(rt, "Plain", 9);
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* tagged = AddCamera(rt, "Main Camera", 0);
    tagged->gameObject().tag = "MainCamera";
    EXPECT_EQ(Camera::main(), tagged);
    EXPECT_EQ(Camera::Drawing(rt), untagged);  // drawing goes by depth, not by tag
    tagged->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

bool Near(Vec3 a, Vec3 b, float eps) {
    return std::fabs(a.x - b.x) < eps && std::fabs(a.y - b.y) < eps && std::fabs(a.z - b.z) < eps;
}

TEST(CameraProjection, ScreenPointsAndRaysRoundTrip) {
    struct Pose {
        Vec3 position;
        Vec3 euler;
        float fov;
        float width, height;
    };
    const Pose poses[] = {
        {{0, 0, 0}, {0, 0, 0}, 60, 1280, 720},
        {{5, 3, -10}, {20, 35, 0}, 45, 800, 480},
        {{-2, 10, 4}, {80, 200, 10}, 90, 1920, 1080},
        {{0, 1, 0}, {0, 0, 0}, 30, 480, 800},  // portrait target
    };
    const Vec3 screenPoints[] = {{0, 0, 5}, {100, 50, 12}, {400, 240, 1}, {799, 479, 80}, {-50, 900, 3}};
    for (const Pose& pose : poses) {
        Runtime rt;
        Camera* cam = AddCamera(rt, "Cam", 0);
        cam->transform().SetLocalPosition(pose.position);
        cam->transform().SetEulerAngles(pose.euler);
        cam->fieldOfView = pose.fov;
        for (Vec3 sp : screenPoints) {
            Ray ray = cam->ScreenPointToRay(sp, pose.width, pose.height);
            EXPECT_NEAR(ray.direction.Magnitude(), 1.0f, 1e-5f);
            // The ray starts on the near plane and runs through the pixel.
            Vec3 origin = cam->WorldToScreenPoint(ray.origin, pose.width, pose.height);
            EXPECT_NEAR(origin.z, cam->nearClipPlane, 1e-3f);
            Vec3 far = ray.GetPoint(sp.z);
            Vec3 back = cam->WorldToScreenPoint(far, pose.width, pose.height);
            EXPECT_NEAR(back.x, sp.x, 0.05f) << pose.position << " " << sp;
            EXPECT_NEAR(back.y, sp.y, 0.05f) << pose.position << " " << sp;
            EXPECT_GT(back.z, origin.z);
        }
    }
}

TEST(CameraProjection, KnownPointsLandWhereExpected) {
    Runtime rt;
    Camera* cam = AddCamera(rt, "Cam", 0);
    cam->fieldOfView = 90;  // half height at distance d is d
    cam->transform().SetLocalPosition({0, 0, -10});
    const float w = 1000, h = 500;
    // Straight ahead: the centre, z is the distance along the view.
    EXPECT_TRUE(Near(cam->WorldToScreenPoint({0, 0, 0}, w, h), {500, 250, 10}, 1e-3f));
    // Up by the distance: the top edge. Right by distance × aspect: the right edge. Origin bottom-left.
    EXPECT_TRUE(Near(cam->WorldToScreenPoint({0, 10, 0}, w, h), {500, 500, 10}, 1e-3f));
    EXPECT_TRUE(Near(cam->WorldToScreenPoint({-20, -10, 0}, w, h), {0, 0, 10}, 1e-3f));
    // A point behind the camera reports a negative distance.
    EXPECT_LT(cam->WorldToScreenPoint({0, 0, -20}, w, h).z, 0.0f);
    // The centre ray looks along the camera's forward axis.
    Ray centre = cam->ScreenPointToRay({500, 250, 0}, w, h);
    EXPECT_TRUE(Near(centre.direction, Vec3::Forward(), 1e-5f));
    EXPECT_TRUE(Near(centre.origin, {0, 0, -10 + cam->nearClipPlane}, 1e-5f));
    // Viewport points are the same in 0..1.
    EXPECT_TRUE(Near(cam->WorldToViewportPoint({0, 10, 0}), {0.5f, 1.0f, 10}, 1e-3f));
}

TEST(CameraProjection, ScreenSizeComesFromTheScreen) {
    Runtime rt;
    Camera* cam = AddCamera(rt, "Cam", 0);
    cam->transform().SetLocalPosition({0, 0, -5});
    Screen::SetSize(800, 480);
    Vec3 p = cam->WorldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(p.x, 400, 1e-3f);
    EXPECT_NEAR(p.y, 240, 1e-3f);
    Ray r = cam->ScreenPointToRay({800, 240, 0});
    Vec3 again = cam->WorldToScreenPoint(r.GetPoint(30));
    EXPECT_NEAR(again.x, 800, 0.05f);
    Screen::Reset();
}

TEST(CameraProjection, NonsenseLensValuesStayFinite) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Lens {
        float fov, nearPlane, farPlane;
    };
    const Lens lenses[] = {{0, 0.3f, 1000}, {180, 0.3f, 1000}, {nan, nan, nan}, {60, -1, -5}, {60, 10, 1}};
    for (const Lens& l : lenses) {
        Runtime rt;
        Camera* cam = AddCamera(rt, "Cam", 0);
        cam->fieldOfView = l.fov;
        cam->nearClipPlane = l.nearPlane;
        cam->farClipPlane = l.farPlane;
        EXPECT_GT(cam->SafeNear(), 0.0f);
        EXPECT_GT(cam->SafeFar(), cam->SafeNear());
        Mat4 vp = cam->ViewProjection(1280, 720);
        for (float v : vp.m[0]) EXPECT_TRUE(std::isfinite(v));
        Vec3 p = cam->WorldToScreenPoint({1, 2, 30}, 1280, 720);
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        Ray r = cam->ScreenPointToRay({10, 10, 0}, 1280, 720);
        EXPECT_NEAR(r.direction.Magnitude(), 1.0f, 1e-4f);
    }
}

}  // namespace
}  // namespace hh
