#pragma once
// The largest level scene (Level15) run headless with the services a level needs and driven by the
// autopilot, for the level benchmarks: a fresh run of it, optionally with more traffic. Beyond the level's
// own 18 cars, the level's traffic district (its roads, signals, waypoint loops and cars) is copied into
// tiles laid side by side next to the harbour, so each car drives a loop as busy as the level's own whatever
// the count; a last tile that is not needed in full keeps only the cars asked for.
#include <cmath>
#include <memory>

#include "engine/anim/AnimComponents.h"
#include "engine/audio/AudioComponents.h"
#include "engine/audio/AudioService.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/ContentSceneSource.h"
#include "engine/input/InputService.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/TweenService.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiService.h"
#include "engine/vehicle/VehicleComponents.h"
#include "game/level/Autopilot.h"
#include "game/level/LevelComponents.h"
#include "game/level/LevelManager.h"
#include "game/level/ResultsComponents.h"
#include "game/menus/CraneComponents.h"
#include "game/menus/MenuComponents.h"
#include "game/vehicle/CameraComponents.h"
#include "game/vehicle/RouteComponents.h"
#include "game/world/TrafficWaypointDriver.h"
#include "game/world/WorldComponents.h"

namespace hh::bench {

inline constexpr float kStep = 1.0f / 60.0f;

inline void RegisterOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    ComponentRegistry& r = ComponentRegistry::Global();
    RegisterPhysicsComponents(r);
    RegisterVehicleComponents(r);
    RegisterRenderComponents(r);
    RegisterUiComponents(r);
    RegisterAudioComponents(r);
    RegisterAnimComponents(r);
    RegisterLevelComponents(r);
    RegisterResultsComponents(r);
    RegisterRouteComponents(r);
    RegisterCameraComponents(r);
    RegisterCraneComponents(r);
    RegisterMenuComponents(r);  // the pause menu's settings panel
    RegisterWorldComponents(r);
}

struct LevelRun {
    std::unique_ptr<Runtime> rt;
    std::unique_ptr<ContentSceneSource> content;

    LevelRun() {
        RegisterOnce();
        rt = std::make_unique<Runtime>();
        PhysicsWorld::Of(*rt);
        rt->AddService(std::make_unique<InputService>());
        rt->AddService(std::make_unique<AudioService>());
        TweenService::Of(*rt);
        UiService::Of(*rt);
        content = std::make_unique<ContentSceneSource>(HH_SOURCE_DIR "/content", ComponentRegistry::Global());
        content->Install(*rt);
    }

    // A fresh run of the level, driven by the autopilot, with `total` traffic cars (at least the level's
    // own).
    bool Start(int total) {
        if (!rt->LoadSceneNow("Level15")) return false;
        rt->Frame(kStep);
        if (!Autopilot::Engage(true).empty()) return false;
        pilot = rt->FindObjectOfType<Autopilot>(true);
        GameObject* district = rt->Find("Traffic");
        if (!pilot || !district) return false;
        AddTiles(*district, total);
        // Past the objective dialog and under way.
        for (int i = 0; i < 120; ++i) rt->Frame(kStep);
        return true;
    }

    // Copies of the traffic district beside the harbour until there are `total` cars.
    void AddTiles(GameObject& district, int total) {
        const int perTile = CarsIn(district);
        if (perTile == 0) return;
        // The district's footprint, and a tile pitch that keeps neighbouring tiles' rays apart.
        Vec3 lo{1e9f, 0, 1e9f}, hi{-1e9f, 0, -1e9f};
        for (Transform* c : district.transform().children()) {
            const Vec3 p = c->position();
            lo = Vec3::Min(lo, p);
            hi = Vec3::Max(hi, p);
        }
        const float pitchX = hi.x - lo.x + 60.0f, pitchZ = hi.z - lo.z + 60.0f;
        const Transform& t = district.transform();
        // A square of tiles, the level's own district at its centre, filled row by row.
        const int tiles = (total + perTile - 1) / perTile;
        int side = 1;
        while (side * side < tiles) side += 2;
        int cars = perTile;
        for (int row = -side / 2; row <= side / 2 && cars < total; ++row) {
            for (int col = -side / 2; col <= side / 2 && cars < total; ++col) {
                if (row == 0 && col == 0) continue;
                const Vec3 offset{static_cast<float>(col) * pitchX, 0.0f, static_cast<float>(row) * pitchZ};
                GameObject* copy = rt->Instantiate(district, t.position() + offset, t.rotation());
                for (TrafficWaypointDriver* car :
                     copy->GetComponentsInChildren<TrafficWaypointDriver>(true)) {
                    if (cars < total)
                        ++cars;
                    else
                        rt->Destroy(&car->gameObject());
                }
            }
        }
    }
    static int CarsIn(const GameObject& district) {
        return static_cast<int>(district.GetComponentsInChildren<TrafficWaypointDriver>(true).size());
    }

    bool Driving() const { return pilot && pilot->phase() == Autopilot::Phase::Driving; }

    Ref<Autopilot> pilot;  // looked up once per run: the timed frames do not search the scene
};

}  // namespace hh::bench
