#pragma once
// A level scene from the real content, run headless with the services a level needs (physics, input, UI,
// tweens, silent audio, a preferences store in a fresh directory), for the level manager, route-event and
// autopilot tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/anim/AnimComponents.h"
#include "engine/audio/AudioComponents.h"
#include "engine/audio/AudioService.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/ContentSceneSource.h"
#include "engine/input/InputService.h"
#include "engine/input/TouchControls.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsService.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/TweenService.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiService.h"
#include "engine/vehicle/VehicleComponents.h"
#include "game/ads/AdsComponents.h"
#include "game/flow/LaunchOptions.h"
#include "game/level/Autopilot.h"
#include "game/level/LevelComponents.h"
#include "game/level/LevelManager.h"
#include "game/level/ResultsComponents.h"
#include "game/menus/CarSelectScreen.h"
#include "game/menus/CraneComponents.h"
#include "game/menus/MenuComponents.h"
#include "game/vehicle/CameraComponents.h"
#include "game/vehicle/RouteComponents.h"
#include "game/vehicle/TruckRouteEvents.h"
#include "game/world/WorldComponents.h"

namespace hh::test {

// Everything a level scene (and the boot scene before it) names, in the global registry (the animator
// resolves its tracks there).
inline ComponentRegistry& LevelRegistry() {
    static ComponentRegistry* registry = [] {
        ComponentRegistry* r = &ComponentRegistry::Global();
        RegisterPhysicsComponents(*r);
        RegisterVehicleComponents(*r);
        RegisterRenderComponents(*r);
        RegisterUiComponents(*r);
        RegisterAudioComponents(*r);
        RegisterAnimComponents(*r);
        RegisterLevelComponents(*r);
        RegisterResultsComponents(*r);
        RegisterRouteComponents(*r);
        RegisterCameraComponents(*r);
        RegisterCraneComponents(*r);
        RegisterWorldComponents(*r);
        RegisterAdsComponents(*r);   // the boot scene's ads manager, for the level with its banner
        RegisterMenuComponents(*r);  // the pause menu's settings panel
        return r;
    }();
    return *registry;
}

class LevelScene : public ::testing::Test {
  protected:
    static constexpr float kStep = 1.0f / 60.0f;

    LevelScene() {
        Log::SetEcho(false);
        LaunchOptions::Reset();
        CarSelectScreen::vehicleIndex = 0;
        TouchControls::ReleaseAll();
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : test)
            if (c == '/') c = '_';  // parameterised tests: "Name/Param"
        dataDir =
            std::filesystem::temp_directory_path() / ("hh_level_" + std::to_string(::getpid()) + "_" + test);
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        rt = std::make_unique<Runtime>();
        PhysicsWorld::Of(*rt);
        input = rt->AddService(std::make_unique<InputService>());
        rt->AddService(std::make_unique<AudioService>());
        TweenService::Of(*rt);
        UiService::Of(*rt);
        rt->AddService(std::make_unique<PrefsService>(PrefsStore::OpenIn(dataDir.string())));
        content = std::make_unique<ContentSceneSource>(HH_SOURCE_DIR "/content", LevelRegistry());
        content->Install(*rt);
    }
    ~LevelScene() override {
        Autopilot::Engage(false);  // lets go of the controls
        Autopilot::LeaveToCommandLine();
        rt.reset();
        std::filesystem::remove_all(dataDir);
        Time::SetTimeScale(1.0f);
    }

    void Load(const std::string& scene) {
        ASSERT_TRUE(rt->LoadSceneNow(scene)) << scene;
        Frame();  // the manager's level setup runs before the first frame
    }
    void Frame() { rt->Frame(kStep); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    void Seconds(double s) { Frames(static_cast<int>(std::lround(s / kStep))); }
    // Runs frames until `done` holds or `limit` seconds of frames have passed; false on the limit.
    bool RunUntil(const std::function<bool()>& done, double limit) {
        const int frames = static_cast<int>(limit / kStep);
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    LevelManager& Manager() { return *LevelManager::instance; }
    GameObject* Find(const std::string& path) { return rt->FindPath(path); }

    std::filesystem::path dataDir;
    std::unique_ptr<Runtime> rt;
    InputService* input = nullptr;
    std::unique_ptr<ContentSceneSource> content;
};

}  // namespace hh::test
