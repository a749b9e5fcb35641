#include "app/GameHost.h"

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/ScenarioRunner.h"
#include "app/StatsOverlay.h"
#include "engine/anim/AnimComponents.h"
#include "engine/audio/AudioComponents.h"
#include "engine/audio/AudioService.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/ContentSceneSource.h"
#include "engine/device/Application.h"
#include "engine/device/DeviceService.h"
#include "engine/device/GraphicsQuality.h"
#include "engine/device/Screen.h"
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
#include "game/flow/GameSettings.h"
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

namespace {

// Auto's pick as the preferences keep it.
Renderer::AutoPickMemory StoredAutoPickMemory() {
    Renderer::AutoPickMemory memory;
    memory.load = []() -> std::optional<std::string> {
        PrefsStore* store = PlayerPrefs::Current();
        const PrefValue* v = store ? store->Find(GraphicsQuality::kStoredAutoPickKey) : nullptr;
        if (!v) return std::nullopt;
        // A number where the text belongs is shown as it stands and measured over.
        if (const std::string* text = std::get_if<std::string>(v)) return *text;
        return std::string(PrefTypeName(*v)) + " " + FormatPrefValue(*v);
    };
    memory.save = [](const std::string& text) {
        PlayerPrefs::SetString(GraphicsQuality::kStoredAutoPickKey, text);
    };
    return memory;
}

}  // namespace

GameHost::GameHost(Options options) : options_(std::move(options)) {}

GameHost::~GameHost() {
    // A run that did not finish (set-up failed early) still logs the frame times it has.
    if (runtime_) runtime_->ReportFrameTimes();
    // Scenes go down (and write their last preferences) before the store is closed.
    runtime_.reset();
    store_.reset();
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
    runtime_->SetLogFrameTimes(true);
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
    // The store first (its service goes last, below): the window opens with the player's last size.
    store_ = PrefsStore::OpenIn(dataDir_);
    PlayerPrefs::Use(store_.get());
    // A headless run asked for a screenshot draws into a hidden window so the picture is of the real frame.
    const bool windowed = !options_.headless || !options_.screenshot.empty();
    // SDL's video starts before the services' threads (ads, audio, fonts): it changes the environment for a
    // moment. Should it fail, opening the window below tries again and says why.
    if (windowed) Window::StartVideo();
    // Services run in the order added within each frame step. Input first: it polls the window's events.
    input_ = rt.AddService(std::make_unique<InputService>());
    rt.AddService(
        std::make_unique<ads::AdsService>(ads::AdsServiceOptions::For(options_.ads, options_.headless)));
    rt.AddService(std::make_unique<DeviceService>());
    rt.AddService(options_.headless ? std::make_unique<AudioService>() : AudioService::CreateWithDevice());
    rt.AddService(std::make_unique<PhysicsWorld>());
    rt.AddService(std::make_unique<TweenService>());
    if (windowed) {
        UiService::BakeFontsAhead();  // while the window opens
        WindowSettings ws;
        ws.hidden = options_.headless;
        const auto stored = options_.headless ? std::nullopt : GameSettings::Window();
        if (options_.window) {
            ws.width = options_.window->width;
            ws.height = options_.window->height;
        } else if (stored) {
            ws.width = stored->width;
            ws.height = stored->height;
        }
        ws.fullscreen = !options_.headless && GameSettings::Fullscreen();
        window_ = Window::Create(ws);
        if (window_) {
            window_->AttachTo(*input_);
        } else if (!options_.headless) {
            Log::Warning("No window could be opened; running without drawing");
        }
    }
    // F3's figures are written before the UI lays itself out, and the UI before the renderer draws it.
    stats_ = rt.AddService(std::make_unique<StatsOverlay>());
    rt.AddService(std::make_unique<UiService>());
    if (window_) {
        // Frames are read back only when a screenshot is asked for; the player's graphics quality rules.
        RendererSettings drawing;
        drawing.keepLastFrame = !options_.screenshot.empty();
        renderer_ = rt.AddService(std::make_unique<Renderer>(*window_, drawing));
        renderer_->FollowRequestedQuality();
        // Auto's measurement holds up the splash: a start on the same machine uses the last one's pick. A
        // hidden window for a picture neither reads nor writes it.
        if (!options_.headless) renderer_->RememberAutoPick(StoredAutoPickMemory());
    }
    stats_->SetRenderer(renderer_);
    // The store commits at the end of each frame; it is the last service so that the frame's last writes
    // (removal hooks included) go with it.
    prefs_ = rt.AddService(std::make_unique<PrefsService>(*store_));
    // A run without a window still lays out for the size it was asked for.
    if (!window_ && options_.window) Screen::SetSize(options_.window->width, options_.window->height);
    if (window_) {
        Screen::ReportFullScreen(window_->fullscreen());
        shownFullscreen_ = window_->fullscreen();
        shownWidth_ = window_->windowWidth();
        shownHeight_ = window_->windowHeight();
    }
    GameSettings::ApplyAll();
}

void GameHost::SyncWindow() {
    bool fullscreen = false;
    int width = 0, height = 0;
    const bool fullscreenAsked = Screen::TakeFullScreenRequest(fullscreen);
    const bool sizeAsked = Screen::TakeWindowSizeRequest(width, height);
    if (!window_) {
        if (sizeAsked) Screen::SetSize(width, height);
        if (fullscreenAsked) Screen::ReportFullScreen(fullscreen);
        return;
    }
    if (fullscreenAsked) window_->SetFullscreen(fullscreen);
    if (sizeAsked) window_->SetSize(width, height);
    Screen::ReportFullScreen(window_->fullscreen());
    if (options_.headless) return;  // a hidden window for a picture is nobody's setting
    // What the player did to the window (F11, dragging its edge) is kept like what the settings asked.
    if (window_->fullscreen() != shownFullscreen_) {
        shownFullscreen_ = window_->fullscreen();
        PlayerPrefs::SetInt(GameSettings::kFullscreen, shownFullscreen_ ? 1 : 0);
    }
    if (!shownFullscreen_ &&
        (window_->windowWidth() != shownWidth_ || window_->windowHeight() != shownHeight_)) {
        shownWidth_ = window_->windowWidth();
        shownHeight_ = window_->windowHeight();
        PlayerPrefs::SetInt(GameSettings::kWindowWidth, shownWidth_);
        PlayerPrefs::SetInt(GameSettings::kWindowHeight, shownHeight_);
    }
}

bool GameHost::QuitRequested() const {
    return Input::QuitRequested() || Application::QuitRequested() || (window_ && window_->closeRequested());
}

bool GameHost::ScreenshotWritable() const {
    if (options_.screenshot.empty()) return true;
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path file(options_.screenshot);
    const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
    std::string why;
    if (fs::is_directory(file, ec))
        why = "it is a directory";
    else if (!fs::is_directory(dir, ec))
        why = "there is no directory " + dir.string();
    if (why.empty()) {
        // Asked the way the picture will be written at the end: opened for writing, and left as it was.
        const bool existed = fs::exists(file, ec);
        const bool opened = static_cast<bool>(std::ofstream(file, std::ios::app | std::ios::binary));
        if (opened && !existed) fs::remove(file, ec);
        if (!opened) why = "it may not be written";
    }
    if (why.empty()) return true;
    Log::Error("--screenshot " + options_.screenshot + ": cannot be written (" + why + ")");
    return false;
}

bool GameHost::TakeScreenshot() {
    if (options_.screenshot.empty()) return true;
    if (!renderer_) {
        Log::Error("--screenshot: nothing was drawn (no window could be opened)");
        return false;
    }
    if (!renderer_->Screenshot(options_.screenshot)) return false;  // the renderer says why
    Log::Info("Screenshot written to " + options_.screenshot);
    return true;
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
    std::error_code ec;
    if (std::filesystem::is_directory(options_.scenario, ec)) {
        Log::Error("scenario " + options_.scenario + ": is a directory, not a scenario file");
        return false;
    }
    std::ifstream in(options_.scenario, std::ios::binary);
    std::stringstream text;
    if (in) text << in.rdbuf();
    if (!in || in.bad()) {
        Log::Error("scenario " + options_.scenario + ": cannot be read");
        return false;
    }
    std::string error;
    auto steps = ScenarioRunner::Parse(text.str(), options_.scenario, error);
    if (!steps) {
        Log::Error(error);
        return false;
    }
    // A scenario without steps checks nothing; passing it would pass anything.
    if (steps->empty()) {
        Log::Error("scenario " + options_.scenario + ": has no steps");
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
        PrefsStore* store = PlayerPrefs::Current();
        std::string why;
        auto parsed = ParsePrefValue(type, value, why);  // checked when the file was read
        if (!store || !parsed) return false;
        store->Set(key, std::move(*parsed));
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
    // Before anything is set up: a picture that cannot be written is known at once, and no window opens for
    // it.
    if (!ScreenshotWritable()) return 2;
    if (!Setup()) return Finish(2);
    if (!LoadScenario()) return Finish(2);
    if (!StartFirstScene()) return Finish(1);
    Runtime& rt = *runtime_;
    long frames = 0;
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    while (true) {
        if (scenario_) {
            auto status = scenario_->Tick(rt);
            if (status == ScenarioRunner::Status::Passed) {
                Log::Info("scenario " + options_.scenario + " passed (" +
                          std::to_string(scenario_->stepCount()) + " steps, " + std::to_string(frames) +
                          " frames)");
                return Finish(TakeScreenshot() ? 0 : 2);
            }
            if (status == ScenarioRunner::Status::Failed) {
                Log::Error(scenario_->failure());
                return Finish(1);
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
        SyncWindow();
        ++frames;
    }
    const bool pictured = TakeScreenshot();
    if (scenario_) {
        Log::Error("scenario " + options_.scenario + ": the run stopped before the scenario finished");
        return Finish(1);
    }
    return Finish(pictured ? 0 : 2);
}

int GameHost::Finish(int code) {
    // The last scene's frame times and the whole run's go into the log before the scenes go down.
    if (runtime_) runtime_->ReportFrameTimes();
    runtime_.reset();
    if (!store_) return code;
    const size_t lost = store_->FlushAtExit();
    if (lost > 0 && options_.headless && code == 0) return kExitPrefsLost;
    return code;
}

}  // namespace hh
