// The crane rig and the menu's yard as the content describes them, played through their sequences: the
// hooked crate takes over exactly where the waiting one stands, lands square on the truck's bed, and the
// crane slews back; the clips hold while the clock is stopped. With a display (Xvfb) the frames are also
// drawn to <build>/crane-screens/*.png for a look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/data/ContentSceneSource.h"
#include "engine/device/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiService.h"
#include "game/menus/CraneParts.h"
#include "game/menus/CraneRig.h"
#include "tests/game/menus/CraneContentFixture.h"
#include "tests/support/HeadlessRuntime.h"
#include "tests/support/PictureChecks.h"

namespace hh {
namespace {

// The loading at a level's mid point, step by step as the truck's route script runs it: a fade, then a step
// every 3 s of game time.
class LoadingRun : public Component {
    HH_COMPONENT(LoadingRun)
  public:
    Ref<GameObject> sideCamera;
    double began = -1.0;
    bool done = false;

    void Begin() {
        began = Time::SinceStart();
        StartRoutine(FadeOnoff());
    }

  private:
    Routine FadeOnoff() {
        co_await wait(1.0f);
        CraneRig* c = CraneRig::instance.get();
        SetPartActive(c->Fade1, true, *this, "Fade1");
        SetPartActive(sideCamera, true, *this, "SideCamre");
        SetPartAnimator(c->Fade1, true, *this, "Fade1");
        StartRoutine(CraneAnimation());
    }
    Routine CraneAnimation() {
        CraneRig* c = CraneRig::instance.get();
        co_await wait(3.0f);
        SetPartActive(c->Fade1, false, *this, "Fade1");
        SetPartAnimator(c->CraneChain, true, *this, "CraneChain");
        SetPartAnimator(c->CraneMove, true, *this, "CraneMove");
        co_await wait(3.0f);
        SetPartActive(c->LuggageOff, false, *this, "LuggageOff");
        SetPartActive(c->LuggageOn, true, *this, "LuggageOn");
        SetPartAnimator(c->CraneChain, false, *this, "CraneChain");
        SetPartAnimator(c->CraneMainLoader, true, *this, "CraneMainLoader");
        co_await wait(3.0f);
        SetPartAnimator(c->CraneRotate, true, *this, "CraneRotate");
        SetPartAnimator(c->CraneMainLoader, true, *this, "CraneMainLoader");
        SetPartAnimator(c->CraneHuk, true, *this, "CraneHuk");
        co_await wait(3.0f);
        SetPartAnimator(c->CraneLowerLoader, true, *this, "CraneLowerLoader");
        co_await wait(3.0f);
        SetPartAnimator(c->RoopBox1, true, *this, "RoopBox1");
        SetPartAnimator(c->RoopBox2, true, *this, "RoopBox2");
        co_await wait(3.0f);
        SetPartActive(c->Fade2, true, *this, "Fade2");
        SetPartAnimator(c->Fade2, true, *this, "Fade2");
        co_await wait(3.0f);
        SetPartActive(sideCamera, false, *this, "SideCamre");
        SetPartActive(c->itemOfOn, false, *this, "itemOfOn");
        SetPartActive(c->Fade2, false, *this, "Fade2");
        SetPartAnimator(c->CraneRotationReverse, true, *this, "CraneRotationReverse");
        co_await wait(3.0f);
        done = true;
    }
};

const char* kQuay = R"({"scene": "Quay", "objects": [
  {"id": "ground", "name": "Ground", "components": [
    {"type": "MeshFilter", "shape": [{"primitive": "plane", "size": [160, 0, 160], "color": "#9b978f"}]},
    {"type": "MeshRenderer"}]},
  {"id": "sun", "name": "Sun", "rotation": [40, 210, 0], "components": [{"type": "Light"}]},
  {"id": "crane", "template": "crane_rig", "name": "Crane", "position": [40, 0, -10], "rotation": [0, 30, 0]},
  {"id": "truck", "name": "Truck", "parent": "crane", "position": [12, 0, 1.3], "components": [
    {"type": "MeshFilter", "shape": [
      {"primitive": "box", "size": [2.0, 0.3, 6.4], "color": "#2e2e2e", "position": [0, 0.8, 0]},
      {"primitive": "box", "size": [2.3, 1.8, 2.0], "color": "#2471a3", "position": [0, 1.9, 2.0]},
      {"primitive": "box", "size": [2.4, 0.15, 3.6], "color": "#6d6d6d", "position": [0, 1.075, -1.3]},
      {"primitive": "cylinder", "size": [1.0, 0.45, 1.0], "color": "#1b1b1b", "position": [-1.05, 0.5, 2.1], "rotation": [0, 0, 90]},
      {"primitive": "cylinder", "size": [1.0, 0.45, 1.0], "color": "#1b1b1b", "position": [1.05, 0.5, 2.1], "rotation": [0, 0, 90]},
      {"primitive": "cylinder", "size": [1.0, 0.45, 1.0], "color": "#1b1b1b", "position": [-1.05, 0.5, -1.9], "rotation": [0, 0, 90]},
      {"primitive": "cylinder", "size": [1.0, 0.45, 1.0], "color": "#1b1b1b", "position": [1.05, 0.5, -1.9], "rotation": [0, 0, 90]}]},
    {"type": "MeshRenderer"}]}
]})";

const char* kMenuYard = R"({"scene": "Menu Yard", "objects": [
  {"id": "ground", "name": "Ground", "components": [
    {"type": "MeshFilter", "shape": [{"primitive": "plane", "size": [160, 0, 160], "color": "#9b978f"}]},
    {"type": "MeshRenderer"}]},
  {"id": "sun", "name": "Sun", "rotation": [35, 235, 0], "components": [{"type": "Light"}]},
  {"id": "yard", "template": "crane_yard_menu", "name": "Yard", "position": [-5, 0, 3], "rotation": [0, -45, 0]},
  {"id": "camera", "name": "Camera", "position": [-30, 14, -12], "rotation": [18, 62, 0],
   "components": [{"type": "Camera", "fieldOfView": 55}]}
]})";

class CraneRigTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetEcho(false);
        test::RegisterResultsAndCrane(registry);
        registry.Add<LoadingRun>();
        content = std::make_unique<ContentSceneSource>(
            test::MakeContentDir(
                "crane-rig",
                {{"crane_rig", "crane_yard_menu"}, {}, {{"Quay", kQuay}, {"Menu Yard", kMenuYard}}}),
            registry);
        content->Install(h.rt());
    }
    GameObject& At(const std::string& path) {
        GameObject* o = h.rt().FindPath(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    Vec3 Pos(const std::string& path) { return At(path).transform().position(); }
    Quat Rot(const std::string& path) { return At(path).transform().rotation(); }
    bool AnimatorOn(const std::string& path) { return At(path).GetComponent<Animator>()->enabled(); }
    void RunTo(double t, float step = test::HeadlessRuntime::kStep) {
        while (Time::SinceStart() + 1e-9 < t) h.Frame(step);
    }

    // The animator reaches component fields through the global registry, as in the game.
    ComponentRegistry& registry = ComponentRegistry::Global();
    test::HeadlessRuntime h;
    std::unique_ptr<ContentSceneSource> content;
};

constexpr const char* kHook = "Crane/Slewing/Jib/Trolley/Chain/MainLoader/LowerLoader/Hook";

TEST_F(CraneRigTest, RigLoadsCleanAndRestsWithItsControllersOffAndTheCrateWaiting) {
    LogCapture log;
    ASSERT_TRUE(h.rt().LoadSceneNow("Quay"));
    h.Frame();
    EXPECT_EQ(log.Warnings(), 0u) << (log.Lines().empty() ? "" : log.Lines().front());
    ASSERT_NE(CraneRig::instance.get(), nullptr);
    for (const char* part : {"Crane/Slewing", "Crane/Slewing/Jib", "Crane/Slewing/Jib/Trolley",
                             "Crane/Slewing/Jib/Trolley/Chain", "Crane/Slewing/Jib/Trolley/Chain/MainLoader",
                             "Crane/Slewing/Jib/Trolley/Chain/MainLoader/LowerLoader", kHook,
                             "Crane/Fades/Fade1", "Crane/Fades/Fade2"})
        EXPECT_FALSE(AnimatorOn(part)) << part;
    EXPECT_FALSE(At(std::string(kHook) + "/Load").activeSelf());
    EXPECT_TRUE(At("Crane/Cargo").activeSelf());
    EXPECT_FALSE(At("Crane/SideCamera").activeSelf());
}

TEST_F(CraneRigTest, TheLoadingSequenceLiftsTheCrateOffTheQuayOntoTheTruckBedAndSlewsBack) {
    ASSERT_TRUE(h.rt().LoadSceneNow("Quay"));
    GameObject* driver = h.rt().CreateObject("Route");
    auto* run = driver->AddComponent<LoadingRun>();
    run->sideCamera = &At("Crane/SideCamera");
    h.Frame();
    run->Begin();
    const double t0 = run->began;
    const Transform& rig = At("Crane").transform();
    const std::string load = std::string(kHook) + "/Load";

    // The fade opens on the side camera, from black.
    RunTo(t0 + 1.05);
    EXPECT_TRUE(At("Crane/SideCamera").activeInHierarchy());
    EXPECT_GT(At("Crane/Fades/Fade1").GetComponent<UiImage>()->color.a, 0.9f);
    RunTo(t0 + 2.6);
    EXPECT_LT(At("Crane/Fades/Fade1").GetComponent<UiImage>()->color.a, 0.01f);

    // b: the hooked crate appears exactly where the waiting one stood.
    RunTo(t0 + 7.0 + 1e-3);
    ASSERT_TRUE(At(load).activeInHierarchy());
    EXPECT_FALSE(At("Crane/Cargo").activeSelf());
    EXPECT_LT(Vec3::Distance(Pos(load), Pos("Crane/Cargo")), 0.02f);
    EXPECT_LT(Quat::Angle(Rot(load), Rot("Crane/Cargo")), 0.5f);

    // Lifted and swinging: the cable runs from the trolley to the hook block.
    RunTo(t0 + 11.5);
    EXPECT_GT(Pos(load).y, 5.0f);
    const Transform& cable = At("Crane/Cable").transform();
    EXPECT_LT(Vec3::Distance(cable.position(), Pos("Crane/Slewing/Jib/Trolley")), 0.01f);
    EXPECT_NEAR(cable.localScale().y, Vec3::Distance(Pos("Crane/Slewing/Jib/Trolley"), Pos(kHook)), 0.01f);

    // Set down (d ends at 16): square on the bed of a truck stopped at the bay, heading the bay's way.
    RunTo(t0 + 15.99);
    const Vec3 bed = At("Crane/TruckBay").transform().TransformPoint({0, 1.15f, -1.3f});
    EXPECT_LT(Vec3::Distance(Pos(load), bed), 0.02f) << Pos(load) << " vs " << bed;
    EXPECT_LT(Quat::Angle(Rot(load), rig.rotation()), 0.5f);

    // f: the screen goes black; g: the crane's crate is gone and it slews back.
    RunTo(t0 + 21.9);
    EXPECT_GT(At("Crane/Fades/Fade2").GetComponent<UiImage>()->color.a, 0.99f);
    RunTo(t0 + 25.1);
    EXPECT_TRUE(run->done);
    EXPECT_FALSE(At(load).activeSelf());
    EXPECT_FALSE(At("Crane/Fades/Fade2").activeSelf());
    EXPECT_LT(Quat::Angle(Rot("Crane/Slewing/Jib"), rig.rotation()), 0.5f);
    EXPECT_LT(Vec3::Distance(Pos("Crane/Slewing/Jib/Trolley"), rig.TransformPoint({0, 15.45f, 12.0f})),
              0.02f);
}

TEST_F(CraneRigTest, ClipsHoldWhileTheClockIsStopped) {
    ASSERT_TRUE(h.rt().LoadSceneNow("Quay"));
    auto* run = h.rt().CreateObject("Route")->AddComponent<LoadingRun>();
    h.Frame();
    run->Begin();
    RunTo(run->began + 8.5);  // lifting
    const Vec3 hook = Pos(kHook);
    Time::SetTimeScale(0.0f);
    h.Seconds(20.0);
    EXPECT_EQ(Pos(kHook), hook);
    EXPECT_FALSE(AnimatorOn("Crane/Slewing/Jib")) << "the swing waits for the clock";
    Time::SetTimeScale(1.0f);
    RunTo(run->began + 10.05);
    EXPECT_TRUE(AnimatorOn("Crane/Slewing/Jib"));
    EXPECT_GT(Pos(kHook).y, hook.y);
}

TEST_F(CraneRigTest, TheMenuYardHandsTheCrateToTheTruckWithoutAJump) {
    LogCapture log;
    ASSERT_TRUE(h.rt().LoadSceneNow("Menu Yard"));
    const std::string rig = "Yard/Crane Rig";
    const std::string load = rig + "/Slewing/Jib/Trolley/Chain/MainLoader/LowerLoader/Hook/Load";
    const std::string truckCargo = "Yard/Truck/Cargo";
    RunTo(2.05);
    EXPECT_EQ(log.Warnings(), 0u) << (log.Lines().empty() ? "" : log.Lines().front());
    ASSERT_TRUE(At(load).activeInHierarchy());
    EXPECT_FALSE(At(rig + "/Cargo").activeSelf());
    EXPECT_LT(Vec3::Distance(Pos(load), Pos(rig + "/Cargo")), 0.02f);

    RunTo(15.95);  // set down and released, not yet handed over
    EXPECT_LT(Vec3::Distance(Pos(load), Pos(truckCargo)), 0.02f);
    EXPECT_LT(Quat::Angle(Rot(load), Rot(truckCargo)), 0.5f);
    EXPECT_EQ(At(truckCargo).transform().localScale(), Vec3::Zero());

    RunTo(16.05);
    EXPECT_EQ(At(truckCargo).transform().localScale(), Vec3::One());
    EXPECT_EQ(At(load).transform().localScale(), Vec3::Zero());
    const Vec3 delivered = Pos(truckCargo);
    RunTo(19.2);
    EXPECT_EQ(Pos(truckCargo), delivered) << "the truck's crate stays while the crane slews back";
    EXPECT_LT(Quat::Angle(Rot(rig + "/Slewing/Jib"), At("Yard").transform().rotation()), 0.5f);
}

// ---- pictures (need a display): the crane in view and at work, the fades, written for a look

class CranePictures : public CraneRigTest {
  protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: pictures need a display (Xvfb)";
        ASSERT_NE(test::PictureWindow(), nullptr) << "a display is set but no GL 3.3 window opens";
        CraneRigTest::SetUp();
        renderer = test::AddPictureRenderer(h.rt());
        ASSERT_TRUE(renderer->ready());
        std::filesystem::create_directories(OutDir());
    }
    static std::string OutDir() { return std::string(HH_BINARY_DIR) + "/crane-screens"; }
    // Pictures need no smooth motion between them: coarse steps keep the drawing cheap.
    static constexpr float kPictureStep = 0.1f;
    // Draws a frame, writes it for a look and checks what every shot of the rig shows: a picture with the
    // crane's yellow in it, moved on from the shot before (the crane works between shots).
    Image Shot(const std::string& name) {
        h.Frame();
        EXPECT_TRUE(renderer->Screenshot(OutDir() + "/" + name + ".png"));
        Image frame = renderer->LastFrame();
        EXPECT_TRUE(test::IsAPicture(frame, 1280, 720)) << name;
        EXPECT_GT(test::Share(frame, 0.0f, 0.0f, 1.0f, 1.0f, test::Yellow), 0.0015f) << name << ": the crane";
        if (last.width() > 0) {
            EXPECT_GT(test::Difference(frame, last), 0.0005f) << name << ": the crane works";
        }
        last = frame;
        return frame;
    }

    Renderer* renderer = nullptr;
    Image last;
};

TEST_F(CranePictures, MenuYardThroughItsSequence) {
    ASSERT_TRUE(h.rt().LoadSceneNow("Menu Yard"));
    for (double t : {1.0, 5.5, 8.5, 11.5, 14.5, 18.0}) {
        RunTo(t, kPictureStep);
        const std::string name = "menu-yard-" + std::to_string(static_cast<int>(t * 10));
        const Image shot = Shot(name);
        EXPECT_GT(test::Share(shot, 0.0f, 0.0f, 1.0f, 0.05f, test::SkyBlue), 0.5f)
            << name << ": sky at the top";
    }
}

TEST_F(CranePictures, LevelLoadingFromTheSideCamera) {
    ASSERT_TRUE(h.rt().LoadSceneNow("Quay"));
    auto* run = h.rt().CreateObject("Route")->AddComponent<LoadingRun>();
    run->sideCamera = &At("Crane/SideCamera");
    h.Frame();
    run->Begin();
    std::vector<float> brightness;
    for (double t : {1.5, 6.5, 9.0, 11.5, 14.5, 17.0, 20.0}) {
        RunTo(run->began + t, kPictureStep);
        brightness.push_back(
            test::Brightness(Shot("level-loading-" + std::to_string(static_cast<int>(t * 10)))));
    }
    // Fading in from black at 1.5 s, clear at 6.5 s; fading out to black again at 20 s.
    EXPECT_LT(brightness[0], 0.8f * brightness[1]);
    EXPECT_LT(brightness[6], 0.8f * brightness[5]);
}

}  // namespace
}  // namespace hh
