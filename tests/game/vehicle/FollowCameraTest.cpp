// The chase, orbit, circling and pointer cameras on headless scenes built in code.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/InputService.h"
#include "engine/math/Mathf.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/EventTrigger.h"
#include "game/vehicle/CirclingCamera.h"
#include "game/vehicle/DragOrbitCamera.h"
#include "game/vehicle/EndPointArrow.h"
#include "game/vehicle/PlayerChaseCamera.h"
#include "game/vehicle/RotationBlend.h"
#include "game/vehicle/ShowroomChaseCamera.h"
#include "tests/support/HeadlessRuntime.h"

namespace hh {
namespace {

// Builds a bare truck and camera in an empty scene, attaches one camera component, steps whole
// frames and reads back the transforms and the component's state. CameraTest supplies the two
// objects; ChaseTest repeats its checks on two chase components, and OrbitTest adds pointer input
// and a drag trigger. Poses are mostly set before the first frame, because the components take
// their starting state from the scene as it then stands. The expected numbers assume sixty frames
// a second, so a change to the frame step or to a component's default tuning shows up here.
constexpr float kTol = 1e-3f;

float Yaw(const Transform& t) {
    return t.eulerAngles().y;
}

// Signed yaw difference a -> b, degrees.
float YawGap(float a, float b) {
    // The result is wrapped to the half turn either side of zero, so 350 to 10 gives 20 and not
    // -340. Plain subtraction would break the checks that cross 0 or 180.
    return Mathf::DeltaAngle(a, b);
}

class CameraTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetEcho(false);
        h.AddScene("Yard", [](Runtime&, Scene&) {});
        h.Load("Yard");
        truck = h.rt().CreateObject("Truck");
        cam = h.rt().CreateObject("Camera");
    }
    // Puts the camera exactly where the follow would hold it for a truck standing at yaw 0.
    void PlaceBehind(float distance, float height) {
        // The position has to be set before LookAt, which takes its direction from where the
        // camera stands. Starting on the held pose leaves nothing but the truck's later turn for
        // the follow to close.
        cam->transform().SetPosition(truck->transform().position() + Vec3(0, height, -distance));
        cam->transform().LookAt(truck->transform().position());
    }

    test::HeadlessRuntime h;
    // Borrowed from the runtime. A test that destroys one of these must not use the pointer
    // afterwards, since nothing here clears it.
    GameObject* truck = nullptr;
    GameObject* cam = nullptr;
};

// Both chase cameras share one follow step; run each check on both.
enum class Chase { Outside, Vehicles };

// The parameter decides which component AddChase creates, and from then on exactly one of the two
// pointers below is set. Tests branch on those pointers rather than on the parameter when they
// need to reach the component.
class ChaseTest : public CameraTest, public ::testing::WithParamInterface<Chase> {
  protected:
    // Adds the chase camera under test with the given distance and height, following `truck`.
    void AddChase(float distance = 6.0f, float height = 1.5f) {
        if (GetParam() == Chase::Outside) {
            auto* f = cam->AddComponent<PlayerChaseCamera>();
            f->target = truck;
            f->distance = distance;
            f->height = height;
            outside = f;
        } else {
            auto* f = cam->AddComponent<ShowroomChaseCamera>();
            // This camera takes a list of targets where the other takes a single one, so the truck
            // goes in as a list of one.
            f->cameraTaget = {Ref<GameObject>(truck)};
            f->distance = distance;
            f->height = height;
            vehicles = f;
        }
    }
    void SetDistance(float d, float height) {
        // The comma joins both assignments into one statement, so the condition guards the height
        // as well as the distance.
        if (outside) outside->distance = d, outside->height = height;
        if (vehicles) vehicles->distance = d, vehicles->height = height;
    }

    PlayerChaseCamera* outside = nullptr;
    ShowroomChaseCamera* vehicles = nullptr;
};

TEST_P(ChaseTest, ClosesFivePercentOfTheYawGapEachFrameAtSixtyFramesPerSecond) {
    PlaceBehind(6.0f, 1.5f);
    AddChase();
    truck->transform().SetEulerAngles({0, 90, 0});
    float gap = 90.0f;
    // The gap shrinks geometrically: 90, then 85.5, then 81.225. Each frame is compared with the
    // gap measured on the frame before, not with a precomputed table, so small rounding errors do
    // not add up over the run.
    for (int frame = 0; frame < 5; ++frame) {
        h.Frame();
        float now = YawGap(Yaw(cam->transform()), 90.0f);
        EXPECT_NEAR(now, gap * 0.95f, 0.01f) << "frame " << frame;
        gap = now;
    }
    // Still `distance` behind the truck along the camera's own yaw, at the truck's height + 1.5.
    Vec3 flat = truck->transform().position() - cam->transform().position();
    // Height is dropped so that the length is the distance over the ground; with the 1.5 m of
    // height left in it would come out above 6.
    flat.y = 0.0f;
    EXPECT_NEAR(flat.Magnitude(), 6.0f, kTol);
    EXPECT_NEAR(cam->transform().position().y, 1.5f, kTol);
}

TEST_P(ChaseTest, SwingsTheShorterWayWhenTheTargetTurnsPastHalfARound) {
    PlaceBehind(6.0f, 1.5f);
    AddChase();
    truck->transform().SetEulerAngles({0, 190, 0});
    h.Frame();
    // 190° one way is 170° the other: the first frame turns 5% of -170°.
    EXPECT_NEAR(YawGap(0.0f, Yaw(cam->transform())), -8.5f, 0.01f);
    // At 5% a frame, 200 frames leave 170 × 0.95^200, about 0.006°, well inside the tolerance of
    // 0.05°.
    h.Frames(200);
    EXPECT_NEAR(YawGap(Yaw(cam->transform()), 190.0f), 0.0f, 0.05f);
}

TEST_P(ChaseTest, AtDistanceZeroSitsStraightAboveAndLooksStraightDown) {
    truck->transform().SetPosition({3, 1, 4});
    truck->transform().SetEulerAngles({0, 30, 0});
    // The camera starts 6 m behind the truck and level with it, so one frame has to show two
    // different behaviours: the ground position jumps straight to the truck, while the height has
    // covered just a thirtieth of its 5 m and stands near 1.167.
    cam->transform().SetPosition({3, 1, -2});
    AddChase(0.0f, 5.0f);
    h.Frame();
    const Vec3 p = cam->transform().position();
    EXPECT_NEAR(p.x, 3.0f, kTol);
    EXPECT_NEAR(p.z, 4.0f, kTol);
    // Height blends from 1 toward 1 + 5 at 2 × 1/60 of the gap.
    EXPECT_NEAR(p.y, 1.0f + 5.0f * 2.0f / 60.0f, kTol);
    // A unit vector with y at -1 has no room left for x or z, so this one component proves the
    // view is straight down.
    const Vec3 f = cam->transform().forward();
    EXPECT_NEAR(f.y, -1.0f, kTol);
}

TEST_P(ChaseTest, NewDistanceAndHeightApplyFromTheNextFrame) {
    PlaceBehind(6.0f, 1.5f);
    AddChase();
    h.Frame();
    // The truck stands at the origin with yaw 0, so the whole distance lies along z. The camera
    // must be at -12 one frame later, which means the distance is applied at once and not eased as
    // the height is.
    SetDistance(12.0f, 1.5f);
    h.Frame();
    EXPECT_NEAR(cam->transform().position().z, -12.0f, kTol);
}

TEST_P(ChaseTest, WithoutATargetTheCameraStaysPut) {
    PlaceBehind(6.0f, 1.5f);
    AddChase();
    if (outside) outside->target = nullptr;
    // The list keeps one entry whose reference is empty, so the camera meets a slot without an
    // object rather than a list without slots.
    if (vehicles) vehicles->cameraTaget = {Ref<GameObject>()};
    const Vec3 before = cam->transform().position();
    LogCapture log;
    h.Frames(3);
    // Compared exactly, without a tolerance: a camera with no target must not drift at all, and it
    // must not fill the log with warnings either.
    EXPECT_EQ(cam->transform().position(), before);
    EXPECT_EQ(log.Warnings(), 0u);
}

INSTANTIATE_TEST_SUITE_P(BothChaseCameras, ChaseTest, ::testing::Values(Chase::Outside, Chase::Vehicles),
                         [](const auto& testInfo) {
                             // The returned word ends the generated test name, so a failure says
                             // which of the two cameras broke. Names here have to stay unique and
                             // alphanumeric for GoogleTest.
                             return testInfo.param == Chase::Outside ? "Outside" : "Vehicles";
                         });

TEST_F(CameraTest, OutsideCameraPublishesItselfAndResetDropsItThreeMetresAboveTheTarget) {
    auto* f = cam->AddComponent<PlayerChaseCamera>();
    // Checked before any frame has run: the shared reference must be set as soon as the component
    // is added.
    EXPECT_EQ(PlayerChaseCamera::insatnce.get(), f);
    f->target = truck;
    truck->transform().SetPosition({10, 2, -5});
    f->ResetCar1();
    EXPECT_EQ(cam->transform().position(), Vec3(10, 5, -5));
    // A frame is stepped before the check so that the destruction has been carried out; the shared
    // reference must then read as null instead of pointing at a dead camera.
    h.rt().Destroy(cam);
    h.Frame();
    EXPECT_EQ(PlayerChaseCamera::insatnce.get(), nullptr);
}

TEST_F(CameraTest, VehiclesCameraCountsTargetsFromOneAndRefusesIdsOutsideItsList) {
    GameObject* second = h.rt().CreateObject("Second");
    auto* f = cam->AddComponent<ShowroomChaseCamera>();
    f->cameraTaget = {Ref<GameObject>(truck), Ref<GameObject>(second)};
    h.Frame();
    EXPECT_EQ(f->target.get(), truck) << "starts on the first target";
    // Ids start at 1, so 2 picks the second entry of the list, at index 1.
    f->SwitchCameraTarget(2);
    EXPECT_EQ(f->target.get(), second);
    LogCapture log;
    // 0 and 3 lie just outside the two valid ids. A refused id keeps the current target and logs
    // one message, which makes three in all.
    for (int bad : {0, 3, -1}) {
        f->SwitchCameraTarget(bad);
        EXPECT_EQ(f->target.get(), second) << bad;
    }
    EXPECT_EQ(log.Count("outside its 2 targets"), 3u);
}

// ---- the drag orbit

class OrbitTest : public CameraTest {
  protected:
    void SetUp() override {
        // The base has to run first, since it creates the truck and camera used below.
        CameraTest::SetUp();
        input = h.rt().AddService(std::make_unique<InputService>());
        // The trigger exists before the orbit's first frame, because an orbit that finds none
        // reports it and would have no drag events to listen to.
        trigger = h.rt().CreateObject("DragPanel")->AddComponent<EventTrigger>();
        cam->transform().SetEulerAngles({20, 0, 0});
        orbit = cam->AddComponent<DragOrbitCamera>();
        orbit->target = truck;
        // One frame lets the orbit start, taking its yaw of 0 and pitch of 20 from the pose set
        // above.
        h.Frame();
    }
    // One frame with the pointer moved by (dx, dy) pixels (y down, as on screen).
    void Move(int dx, int dy) {
        input->InjectMouseMove(dx, dy);
        h.Frame();
    }

    InputService* input = nullptr;
    EventTrigger* trigger = nullptr;
    DragOrbitCamera* orbit = nullptr;
};

TEST_F(OrbitTest, PointerMovementWithoutADragDoesNotTurnTheCamera) {
    // Easing has to be finished first, or the camera's own movement towards the goal would look
    // like a turn caused by the pointer.
    h.Frames(120);  // settle on the goal pose
    const Quat settled = cam->transform().rotation();
    for (int i = 0; i < 10; ++i) Move(40, -25);
    EXPECT_FLOAT_EQ(orbit->orbitYaw(), 0.0f);
    EXPECT_FLOAT_EQ(orbit->orbitPitch(), 20.0f);
    EXPECT_LT(Quat::Angle(cam->transform().rotation(), settled), 0.01f);
}

TEST_F(OrbitTest, ADragFromTheEventTriggerTurnsTheCameraUntilItEnds) {
    LogCapture log;
    trigger->Dispatch(EventTriggerType::Drag, PointerEventData{});
    Move(10, 0);  // the drag is delivered at this frame's update step, before the camera reads the axis
    EXPECT_TRUE(orbit->isDrag);
    EXPECT_TRUE(log.Contains("Drag"));
    // 10 px × 0.1 × 250 × 0.02
    EXPECT_NEAR(orbit->orbitYaw(), 5.0f, kTol);
    trigger->Dispatch(EventTriggerType::EndDrag, PointerEventData{});
    // The end of the drag also needs a frame to be delivered. The next 10 px would otherwise add
    // another 5° of yaw.
    h.Frame();
    EXPECT_FALSE(orbit->isDrag);
    Move(10, 0);
    EXPECT_NEAR(orbit->orbitYaw(), 5.0f, kTol);
}

TEST_F(OrbitTest, ThePlayersCameraSensitivityScalesTheDrag) {
    PrefsStore store;
    PlayerPrefs::Use(&store);
    // Setting the flag directly skips the trigger, so this test covers the scaling alone.
    orbit->isDrag = true;
    // At a sensitivity of 1, 10 px turn the camera 5°. So 2 gives 10° and 0.5 gives 2.5°, while 9
    // is cut to 2 and gives 10° again.
    for (const auto& [sensitivity, yaw] : {std::pair{2.0f, 10.0f}, {0.5f, 2.5f}, {9.0f, 10.0f}}) {
        store.SetFloat("CameraSensitivity", sensitivity);  // 9 is kept at the most, 2
        // Yaw adds up across the three cases, so the turn is measured from where the previous case
        // left it.
        const float before = orbit->orbitYaw();
        Move(10, 0);
        EXPECT_NEAR(orbit->orbitYaw() - before, yaw, kTol) << sensitivity;
    }
    // The store is a local variable, so the preferences must let go of it before it goes out of
    // scope.
    PlayerPrefs::Use(nullptr);
}

TEST_F(OrbitTest, PitchStaysWithinItsLimitsHoweverFarThePlayerDrags) {
    orbit->isDrag = true;
    for (int i = 0; i < 60; ++i) Move(0, 200);  // dragging down raises the pitch
    EXPECT_FLOAT_EQ(orbit->orbitPitch(), 80.0f);
    for (int i = 0; i < 60; ++i) Move(0, -200);
    EXPECT_FLOAT_EQ(orbit->orbitPitch(), -20.0f);
    h.Frames(120);
    // The camera itself has eased to the clamped goal: 20° under the target, `distance` away.
    EXPECT_NEAR(Vec3::Distance(cam->transform().position(), truck->transform().position()), 10.0f, 0.01f);
    // At a pitch of -20° the camera sits 10 × sin 20°, about 3.42 m, below the truck.
    EXPECT_NEAR(cam->transform().position().y, -10.0f * std::sin(20.0f * Mathf::kDeg2Rad), 0.01f);
}

TEST(MouseOrbitClampAngle, WrapsOnceThenClamps) {
    struct Case {
        float angle, expected;
    };
    // -719 shows that a single turn is added: it becomes -359 and clamps to -20, whereas wrapping
    // twice would give 1. -100 and 100 are within one turn, so they are clamped without wrapping.
    for (Case c : {Case{-370.0f, -10.0f}, Case{370.0f, 10.0f}, Case{400.0f, 40.0f}, Case{-100.0f, -20.0f},
                   Case{100.0f, 80.0f}, Case{-719.0f, -20.0f}, Case{30.0f, 30.0f}})
        EXPECT_FLOAT_EQ(DragOrbitCamera::ClampAngle(c.angle, -20.0f, 80.0f), c.expected) << c.angle;
}

TEST_F(CameraTest, OrbitStartsFromTheCameraPoseAndTakesAnUpwardTiltAsNegativePitch) {
    h.rt().CreateObject("DragPanel")->AddComponent<EventTrigger>();
    cam->transform().SetEulerAngles({-10, 135, 0});  // reads back as pitch 350
    auto* orbit = cam->AddComponent<DragOrbitCamera>();
    orbit->target = truck;
    // The clock is stopped on purpose, so that the last check can see the orbit set it going
    // again.
    Time::SetTimeScale(0.0f);
    h.Frame();
    EXPECT_NEAR(orbit->orbitYaw(), 135.0f, kTol);
    // The 350 read back must be taken as -10 before the limits apply; clamped as it stands, it
    // would end at the upper limit of 80.
    EXPECT_NEAR(orbit->orbitPitch(), -10.0f, kTol);
    EXPECT_EQ(Time::TimeScale(), 1.0f) << "the orbit screen runs the clock";
}

TEST_F(CameraTest, OrbitWithoutAnEventTriggerSaysSoOnceAndStillEases) {
    LogCapture log;
    auto* orbit = cam->AddComponent<DragOrbitCamera>();
    orbit->target = truck;
    h.Frames(60);
    // Sixty frames pass but one message is expected, so the search must not be reported afresh on
    // each frame.
    EXPECT_EQ(log.Count("has no event trigger"), 1u);
    EXPECT_NEAR(Vec3::Distance(cam->transform().position(), truck->transform().position()), 10.0f, 0.01f);
}

// ---- circling, turning and pointing

TEST_F(CameraTest, CirclingCameraTurnsFortyDegreesASecondAroundWhereItsTargetStood) {
    truck->transform().SetPosition({5, 0, 5});
    cam->transform().SetPosition({5, 4, -5});
    auto* c = cam->AddComponent<CirclingCamera>();
    c->target = truck;
    h.Frame();                                      // starts: faces the point, and takes the first step
    truck->transform().SetPosition({100, 0, 100});  // the point was taken at the start
    // With the starting frame this makes 60 steps of two thirds of a degree, one second and 40° in
    // all.
    h.Frames(59);
    const Vec3 p = cam->transform().position();
    const Vec3 centre(5, 0, 5);
    Vec3 from = Vec3(5, 4, -5) - centre, now = p - centre;
    // Flattened to the ground plane, because the 4 m of height would make the angle between the
    // two arms smaller than the turn itself.
    from.y = now.y = 0.0f;
    EXPECT_NEAR(Vec3::Angle(from, now), 40.0f, 0.01f);
    EXPECT_NEAR(now.Magnitude(), 10.0f, kTol);
    EXPECT_NEAR(p.y, 4.0f, kTol);
    // Still facing the point.
    EXPECT_NEAR(Vec3::Angle(cam->transform().forward(), centre - p), 0.0f, 0.05f);
    // Stands still with the clock.
    Time::SetTimeScale(0.0f);
    h.Frames(30);
    EXPECT_EQ(cam->transform().position(), p);
}

TEST_F(CameraTest, TurningObjectBlendsByGameTimeSinceStart) {
    GameObject* a = h.rt().CreateObject("From");
    GameObject* b = h.rt().CreateObject("To");
    b->transform().SetEulerAngles({0, 90, 0});
    auto* l = cam->AddComponent<RotationBlend>();
    l->from = a;
    l->to = b;
    h.Seconds(5.0);
    // The expected blend is read from the clock, not assumed to be exactly 0.5, since the clock
    // may have run before the object started. The full turn takes 10 s, at 9° a second, so the
    // half degree allowed below covers about three frames.
    const double t = Time::SinceStart() * 0.1;
    EXPECT_NEAR(Quat::Angle(cam->transform().rotation(), Quat::Identity()), 90.0 * t, 0.5);
    // The clock is now past 10 s and the blend above 1, so the object must rest on the end
    // rotation and not turn beyond it.
    h.Seconds(6.0);
    EXPECT_NEAR(Quat::Angle(cam->transform().rotation(), b->transform().rotation()), 0.0f, 0.01f);
}

TEST_F(CameraTest, PointerFacesTheFirstEndPoint) {
    GameObject* end = h.rt().CreateObject("Finish");
    end->tag = "EndPoint";
    end->transform().SetPosition({-20, 0, 0});
    auto* f = cam->AddComponent<EndPointArrow>();
    h.Frame();
    EXPECT_EQ(f->target.get(), end);
    EXPECT_NEAR(Vec3::Angle(cam->transform().forward(), Vec3(-1, 0, 0)), 0.0f, 0.01f);
    // The target was found on the first frame; moving it shows that the arrow aims again
    // afterwards.
    end->transform().SetPosition({0, 0, 20});
    h.Frame();
    EXPECT_NEAR(Vec3::Angle(cam->transform().forward(), Vec3(0, 0, 1)), 0.0f, 0.01f);
}

TEST_F(CameraTest, PointerWithoutAnEndPointDoesNothing) {
    LogCapture log;
    cam->AddComponent<EndPointArrow>();
    h.Frames(3);
    EXPECT_EQ(cam->transform().rotation(), Quat::Identity());
    EXPECT_EQ(log.Warnings(), 0u);
}

}  // namespace
}  // namespace hh
