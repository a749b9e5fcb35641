// Pictures of the driving camera and the trucks, with a display: every view of the driving camera in a level
// while the autopilot drives (the truck framed, the road ahead in sight, nothing of the truck under the top
// banner), a truck before and after it is driven into the Test Track's crash wall, and the garage's five
// trucks side by side. They go to <build>/drive-screens (or the folder HH_DRIVE_SHOTS names) for a look;
// HH_DRIVE_SHOTS_LEVEL picks the level, 3 by default.
#include "engine/render/Camera.h"
#include "game/ads/AdsComponents.h"
#include "game/flow/FlowComponents.h"
#include "game/menus/MenuComponents.h"
#include "game/vehicle/DriveCamera.h"
#include "tests/game/level/LevelPictures.h"

namespace hh::test {
namespace {

// The red flatbed's paint, lit or in shade.
bool Paint(Color c) {
    return c.r > 0.18f && c.g < 0.55f * c.r && c.b < 0.55f * c.r;
}
// Road surface: dark, nearly colourless.
bool Asphalt(Color c) {
    const float l = Luminance(c);
    return l > 0.04f && l < 0.5f && std::fabs(c.r - c.g) < 0.07f && std::fabs(c.g - c.b) < 0.09f;
}

class DriveCameraPictures : public LevelPictures {
  protected:
    DriveCameraPictures() : LevelPictures("drive-screens", "HH_DRIVE_SHOTS") {}

    // A camera of its own that draws over the scene's, placed in `of`'s axes and looking at a point in them.
    void Photograph(GameObject& of, Vec3 from, Vec3 at) {
        if (!photographer) {
            photographer = rt->CreateObject("Photographer");
            photographer->AddComponent<Camera>()->depth = 10;
        }
        const Transform& t = of.transform();
        photographer->transform().SetPosition(t.TransformPoint(from));
        photographer->transform().LookAt(t.TransformPoint(at));
    }

    GameObject* photographer = nullptr;
};

TEST_F(DriveCameraPictures, EveryViewInALevel) {
    const char* which = std::getenv("HH_DRIVE_SHOTS_LEVEL");
    Load(std::string("Level") + (which ? which : "3"));
    ASSERT_EQ(Autopilot::Engage(true), "");
    Autopilot* driver = rt->FindObjectOfType<Autopilot>(true);
    ASSERT_TRUE(RunUntil([&] { return driver->progress() > 40; }, 60));
    DriveCamera* rig = DriveCamera::instance.get();
    ASSERT_NE(rig, nullptr);
    ASSERT_EQ(rig->FollowedVehicle(), Manager().Loader.get());

    struct View {
        const char* name;
        CameraMode mode;
        bool truckInFrame;  // the truck stands in the middle of the picture
        bool roadAhead;     // the road fills the lower middle
    };
    const View views[] = {
        {"view_chase", CameraMode::TPS, true, false},
        {"view_hood", CameraMode::FPS, false, true},
        {"view_wheel", CameraMode::WHEEL, false, true},
        {"view_trackside", CameraMode::FIXED, true, false},
        {"view_left_side", CameraMode::LeftSide, true, false},
        {"view_right_side", CameraMode::RightSide, true, false},
    };
    for (const View& v : views) {
        SCOPED_TRACE(v.name);
        if (v.mode == CameraMode::LeftSide || v.mode == CameraMode::RightSide) {
            rig->cameraMode = v.mode;  // the side views are shown only when set directly
        } else {
            while (rig->cameraMode != v.mode) rig->ChangeCamera();
        }
        Seconds(2.5);
        const Image img = Shot(v.name);
        if (v.truckInFrame) {
            EXPECT_GT(Share(img, 0.35f, 0.25f, 0.65f, 0.75f, Paint), 0.02f) << "the truck is framed";
            EXPECT_LT(Share(img, 0.25f, 0.0f, 0.75f, 0.14f, Paint), 0.005f)
                << "and none of it is under the banner";
        }
        if (v.roadAhead) {
            EXPECT_GT(Share(img, 0.45f, 0.55f, 0.75f, 0.8f, Asphalt), 0.4f) << "the road ahead";
        }
    }
    rig->cameraMode = CameraMode::TPS;
    rig->SetPlayerCar(Manager().Loader.get());  // the truck's own chase distance again
    Seconds(1.5);
    Shot("view_chase_again");
}

TEST_F(DriveCameraPictures, ATruckDentedByTheCrashWall) {
    Load("Test Track");
    GameObject* practiceTruck = Find("Truck");
    ASSERT_NE(practiceTruck, nullptr);
    Seconds(1.0);
    const Vec3 from{-3.5f, 2.6f, 8.5f}, at{0, 1.4f, 2.2f};  // ahead and to the left, looking at the cab
    Photograph(*practiceTruck, from, at);
    const Image before = Shot("truck_before_the_wall");
    photographer->SetActive(false);
    input->InjectKey(Key::Up, true);
    Seconds(8.0);
    input->InjectKey(Key::Up, false);
    input->InjectKey(Key::Down, true);  // back off the wall, then stop
    Seconds(2.0);
    input->InjectKey(Key::Down, false);
    input->InjectKey(Key::Up, true);
    Seconds(0.8);
    input->InjectKey(Key::Up, false);
    Seconds(1.5);
    photographer->SetActive(true);
    Photograph(*practiceTruck, from, at);
    const Image after = Shot("truck_dented");
    EXPECT_GT(Share(after, 0.3f, 0.2f, 0.7f, 0.8f, Paint), 0.02f) << "the cab is in the picture";
    EXPECT_GT(Difference(before, after), 0.01f) << "and it does not look as it did";
}

TEST_F(DriveCameraPictures, TheGaragesFiveTrucks) {
    static const bool menus = [] {  // the level's registry lacks the menu scene's own components
        RegisterMenuComponents(ComponentRegistry::Global());
        RegisterFlowComponents(ComponentRegistry::Global());
        RegisterAdsComponents(ComponentRegistry::Global());
        return true;
    }();
    (void)menus;
    Load("Main Menu");
    GameObject* shed = Find("Shed");
    ASSERT_NE(shed, nullptr);
    Frames(3);
    if (GameObject* menu = Find("MainMenu")) menu->SetActive(false);  // the trucks, not the menu over them
    Photograph(*shed, {20, 3.8f, -30}, {20, 1.7f, 0});
    photographer->GetComponent<Camera>()->fieldOfView = 50;
    const Image img = Shot("garage_five_trucks");
    // Left to right: the red flatbed, the blue hauler, the yellow pickup, the white tanker, the green tipper.
    EXPECT_GT(Share(img, 0.0f, 0.2f, 0.25f, 0.8f, Paint), 0.01f) << "the flatbed";
    EXPECT_GT(Share(img, 0.75f, 0.2f, 1.0f, 0.8f,
                    [](Color c) { return c.g > 0.2f && c.g > 1.4f * c.r && c.g > 1.2f * c.b; }),
              0.005f)
        << "the tipper";
}

}  // namespace
}  // namespace hh::test
