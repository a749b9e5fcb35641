#include "app/GameHost.h"

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/ScenarioRunner.h"
#include "engine/anim/AnimComponents.h"
#include "engine/audio/AudioComponents.h"
#include "engine/audio/AudioService.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/ContentSceneSource.h"
#include "engine/device/Application.h"
#include "engine/device/DeviceService.h"
#include "engine/input/Input.h"
#include "engine/input/InputService.h"
#include "engine/input/Key.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/DataDirectory.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsDump.h"
#include "engine/prefs/PrefsService.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/ui/TweenService.h"
#include "engine/ui/UiAutomation.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiService.h"
#include "engine/vehicle/VehicleComponents.h"
#include "game/ads/AdsComponents.h"
#include "game/flow/FlowComponents.h"
#include "game/flow/LaunchOptions.h"
#include "game/level/Autopilot.h"
#include "game/level/LevelComponents.h"
#include "game/level/ResultsComponents.h"
#include "game/menus/CraneComponents.h"
#include "game/menus/MenuComponents.h"
#include "game/vehicle/CameraComponents.h"
#include "game/vehicle/RouteComponents.h"
#include "game/world/WorldComponents.h"
#include "sdk/ads/AdsService.h"

namespace hh {

std::string ContentDirectory(const std::string& flagValue) {
    if (!flagValue.empty()) return flagValue;
    if (const char* env = std::getenv("HARBORHAUL_CONTENT"); env && *env) return env;
    return HH_CONTENT_DIR;
}

void RegisterAllComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    ComponentRegistry& r = ComponentRegistry::Global();
    RegisterRenderComponents(r);
    RegisterUiComponents(r);
    RegisterAudioComponents(r);
    RegisterAnimComponents(r);
    RegisterPhysicsComponents(r);
    RegisterVehicleComponents(r);
    RegisterFlowComponents(r);
    RegisterAdsComponents(r);
    RegisterCameraComponents(r);
    RegisterCraneComponents(r);
    RegisterResultsComponents(r);
    RegisterMenuComponents(r);
    RegisterLevelComponents(r);
    RegisterRouteComponents(r);
    RegisterWorldComponents(r);
}

GameHost::GameHost(Options options) : options_(std::move(options)) {}

GameHost::~GameHost() {
    // Scenes go down (and write their last preferences) before the store is closed with the runtime.
    runtime_.reset();
    Log::CloseFile();
}

bool GameHost::Setup() {
    auto dir = DataDirectory::Resolve(options_.dataDir);
    if (!dir.ok()) return false;
    dataDir_ = dir.path;
    std::filesystem::path logPath = std::filesystem::path(dataDir_) / "harborhaul.log";
    std::error_code ec;
    if (std::filesystem::exists(logPath, ec)) std::filesystem::rename(logPath, logPath.string() + ".1", ec);
    if (!Log::OpenFile(logPath.string())) Log::Warning("Cannot write the log file " + logPath.string());

    // A headless run never starts a browser: the address it would open is logged instead.
    if (options_.headless)
        Application::SetUrlOpener([](const std::string& address) {
            Log::Info("Headless run: not opening " + address);
            return true;
        });
    runtime_ = std::make_unique<Runtime>();
    InstallServices();
    RegisterAllComponents();
    std::string contentDir = ContentDirectory(options_.contentDir);
    // What the boot scene's ads manager needs to know before it wakes.
    LaunchOptions::startScene = options_.scene;
    LaunchOptions::adsMode = options_.ads;
    LaunchOptions::autopilot = options_.autopilot;
    LaunchOptions::contentDir = contentDir;
    content_ = std::make_unique<ContentSceneSource>(contentDir, ComponentRegistry::Global());
    content_->Install(*runtime_);
    return true;
}

void GameHost::InstallServices() {
    Runtime& rt = *runtime_;
    // Services run in the order added within each frame step. Input first: it polls the window's events.
    input_ = rt.AddService(std::make_unique<InputService>());
    rt.AddService(
        std::make_unique<ads::AdsService>(ads::AdsServiceOptions::For(options_.ads, options_.headless)));
    rt.AddService(std::make_unique<DeviceService>());
    rt.AddService(options_.headless ? std::make_unique<AudioService>() : AudioService::CreateWithDevice());
    rt.AddService(std::make_unique<PhysicsWorld>());
    rt.AddService(std::make_unique<TweenService>());
    // A headless run asked for a screenshot draws into a hidden window so the picture is of the real frame.
    if (!options_.headless || !options_.screenshot.empty()) {
        WindowSettings ws;
        ws.hidden = options_.headless;
        window_ = Window::Create(ws);
        if (window_) {
            window_->AttachTo(*input_);
        } else if (!options_.headless) {
            Log::Warning("No window could be opened; running without drawing");
        }
    }
    // The UI lays itself out before the renderer draws its overlay.
    rt.AddService(std::make_unique<UiService>());
    if (window_) {
        // Frames are read back only when a screenshot is asked for; the stored graphics quality rules.
        RendererSettings drawing;
        drawing.keepLastFrame = !options_.screenshot.empty();
        renderer_ = rt.AddService(std::make_unique<Renderer>(*window_, drawing));
        renderer_->FollowStoredQuality();
    }
    // The store commits at the end of each frame; it is the last service so that the frame's last writes
    // (removal hooks included) go with it.
    prefs_ = rt.AddService(std::make_unique<PrefsService>(PrefsStore::OpenIn(dataDir_)));
}

bool GameHost::QuitRequested() const {
    return Input::QuitRequested() || Application::QuitRequested() || (window_ && window_->closeRequested());
}

void GameHost::TakeScreenshot() {
    if (options_.screenshot.empty()) return;
    if (!renderer_) {
        Log::Error("--screenshot: nothing was drawn (no window could be opened)");
        return;
    }
    if (renderer_->Screenshot(options_.screenshot)) Log::Info("Screenshot written to " + options_.screenshot);
}

bool GameHost::StartFirstScene() {
    Runtime& rt = *runtime_;
    const auto& order = rt.buildOrder();
    if (order.empty()) {
        Log::Error("The content has no scenes in its build order (content/build.json)");
        return false;
    }
    if (!options_.scene.empty()) {
        if (!rt.sceneSource()->Has(options_.scene)) {
            Log::Error("--scene: there is no scene named '" + options_.scene + "'");
            return false;
        }
        // The boot scene's surviving objects (the ads manager) come first, as on a normal start.
        if (options_.scene != order.front()) rt.LoadSceneNow(order.front());
        return rt.LoadSceneNow(options_.scene);
    }
    return rt.LoadSceneNow(order.front());
}

bool GameHost::LoadScenario() {
    if (options_.scenario.empty()) return true;
    std::ifstream in(options_.scenario);
    if (!in) {
        Log::Error("scenario " + options_.scenario + ": cannot be read");
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto steps = ScenarioRunner::Parse(text.str(), options_.scenario, error);
    if (!steps) {
        Log::Error(error);
        return false;
    }
    ScenarioRunner::Hooks hooks;
    hooks.getPref = [](const std::string& key) -> std::optional<ScenarioRunner::StoredPref> {
        PrefsStore* store = PlayerPrefs::Current();
        const PrefValue* v = store ? store->Find(key) : nullptr;
        if (!v) return std::nullopt;
        return ScenarioRunner::StoredPref{PrefTypeName(*v), FormatPrefValue(*v)};
    };
    hooks.setPref = [](const std::string& key, const std::string& type, const std::string& value) {
        if (!PlayerPrefs::Current()) return false;
        if (type == "int") {
            int v = 0;
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
            if (ec != std::errc() || end != value.data() + value.size()) return false;  // e.g. beyond 32 bits
            PlayerPrefs::SetInt(key, v);
        } else if (type == "float") {
            float v = 0;
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
            if (ec != std::errc() || end != value.data() + value.size()) return false;
            PlayerPrefs::SetFloat(key, v);
        } else {
            PlayerPrefs::SetString(key, value);
        }
        return true;
    };
    hooks.click = [](GameObject& o, std::string& why) { return ClickObject(o, &why); };
    hooks.text = [](GameObject& o) { return TextOf(o); };
    hooks.drive = [](bool on, std::string& why) {
        why = Autopilot::Engage(on);
        return why.empty();
    };
    hooks.key = [this](const std::string& name, bool down) {
        auto key = KeyFromName(name);
        if (!key) return false;
        input_->InjectKey(*key, down);
        return true;
    };
    scenario_ = std::make_unique<ScenarioRunner>(options_.scenario, std::move(*steps), std::move(hooks));
    return true;
}

bool GameHost::ShouldStop(long frames) const {
    if (options_.frames && frames >= *options_.frames) return true;
    if (options_.seconds && runtime_->time().unscaledTime + 1e-9 >= *options_.seconds) return true;
    return false;
}

int GameHost::Run() {
    if (!Setup()) return 2;
    if (!LoadScenario()) return 2;
    if (!StartFirstScene()) return 1;
    Runtime& rt = *runtime_;
    long frames = 0;
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    while (true) {
        if (scenario_) {
            auto status = scenario_->Tick(rt);
            if (status == ScenarioRunner::Status::Passed) {
                TakeScreenshot();
                Log::Info("scenario " + options_.scenario + " passed (" +
                          std::to_string(scenario_->stepCount()) + " steps, " + std::to_string(frames) +
                          " frames)");
                return 0;
            }
            if (status == ScenarioRunner::Status::Failed) {
                Log::Error(scenario_->failure());
                return 1;
            }
        }
        if (ShouldStop(frames) || QuitRequested()) break;
        float step = options_.frameStep;
        if (!options_.headless) {
            auto now = Clock::now();
            step = std::min(std::chrono::duration<float>(now - last).count(), 0.1f);
            last = now;
        }
        rt.Frame(step);
        ++frames;
    }
    TakeScreenshot();
    if (scenario_) {
        Log::Error("scenario " + options_.scenario + ": the run stopped before the scenario finished");
        return 1;
    }
    return 0;
}

}  // namespace hh
