// The whole frame of the largest level scene (Level15), headless, while the autopilot drives it: the truck on
// Bullet, the traffic with its three look-ahead rays each, the route triggers, the HUD's layout and the
// clock. The argument is the number of traffic cars: the level's own, and copies of them queued behind them
// on their loops up to that number, to show how the frame grows with traffic. Frames of loading at the crane
// and of a finished level are left out: the level is reloaded (untimed) whenever the truck is not being
// driven.
#include <benchmark/benchmark.h>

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
#include "game/vehicle/CameraComponents.h"
#include "game/vehicle/RouteComponents.h"
#include "game/world/TrafficWaypointDriver.h"
#include "game/world/WorldComponents.h"

namespace hh {
namespace {

constexpr float kStep = 1.0f / 60.0f;

void RegisterOnce() {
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
    RegisterWorldComponents(r);
}

struct Level {
    std::unique_ptr<Runtime> rt;
    std::unique_ptr<ContentSceneSource> content;

    Level() {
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
        std::vector<TrafficWaypointDriver*> cars = rt->FindObjectsOfType<TrafficWaypointDriver>();
        if (cars.empty()) return false;
        const int extra = total - static_cast<int>(cars.size());
        for (int i = 0; i < extra; ++i) {
            GameObject& original = cars[static_cast<size_t>(i) % cars.size()]->gameObject();
            const float back = 6.5f * static_cast<float>(1 + i / static_cast<int>(cars.size()));
            Transform& t = original.transform();
            rt->Instantiate(original, t.position() - t.forward() * back, t.rotation(),
                            t.parent() ? &t.parent()->gameObject() : nullptr);
        }
        // Past the objective dialog and under way.
        for (int i = 0; i < 120; ++i) rt->Frame(kStep);
        return true;
    }
    bool Driving() const {
        Autopilot* pilot = rt->FindObjectOfType<Autopilot>(true);
        return pilot && pilot->phase() == Autopilot::Phase::Driving;
    }
};

void BM_LevelFrame(benchmark::State& state) {
    Log::SetEcho(false);
    const int total = static_cast<int>(state.range(0));
    Level level;
    if (!level.Start(total)) {
        state.SkipWithError("Level15 did not load");
        return;
    }
    for (auto _ : state) {
        if (!level.Driving()) {
            state.PauseTiming();
            level.Start(total);
            state.ResumeTiming();
        }
        level.rt->Frame(kStep);
    }
    state.counters["traffic"] =
        static_cast<double>(level.rt->FindObjectsOfType<TrafficWaypointDriver>().size());
    state.counters["objects"] = static_cast<double>(level.rt->activeScene().ObjectCount());
    Autopilot::Engage(false);
    Time::SetTimeScale(1.0f);
}
BENCHMARK(BM_LevelFrame)->Arg(0)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
}  // namespace hh
