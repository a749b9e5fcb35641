#pragma once
// Puts the game together for one run: data directory and log, preferences store, the runtime with its
// services (a window, sound and drawing only when not headless), every component type, the content, and the
// first scene; then runs frames until a stop condition, the end of a scenario or a quit request.
#include <memory>
#include <string>

#include "app/Options.h"

namespace hh {

class Runtime;
class ContentSceneSource;
class ScenarioRunner;
class PrefsService;
class PrefsStore;
class InputService;
class Window;
class Renderer;
class StatsOverlay;

class GameHost {
  public:
    explicit GameHost(Options options);
    ~GameHost();

    // Exit code: 0 when the run ended normally or the scenario passed, 1 when the scenario failed,
    // 2 for bad input (an unreadable or empty scenario file, a data directory that cannot be made, a
    // screenshot that cannot be written), 3 when a headless run ends with changes to the preferences that
    // could not be written (a full disk). A windowed run says so too, and ends with 0.
    static constexpr int kExitPrefsLost = 3;
    int Run();

    Runtime& runtime() { return *runtime_; }

  private:
    bool Setup();
    bool StartFirstScene();
    bool LoadScenario();
    void InstallServices();
    bool ShouldStop(long frames) const;
    bool QuitRequested() const;
    // Carries the settings' window requests out and keeps the player's own changes to the window.
    void SyncWindow();
    bool ScreenshotWritable() const;
    bool TakeScreenshot();
    // Takes the scenes down (their last writes go to the store), then the store's last flush; the exit code.
    int Finish(int code);

    Options options_;
    std::string dataDir_;
    std::unique_ptr<PrefsStore> store_;  // outlives the runtime, for the last flush after the scenes
    std::unique_ptr<Runtime> runtime_;
    std::unique_ptr<ContentSceneSource> content_;
    std::unique_ptr<ScenarioRunner> scenario_;
    PrefsService* prefs_ = nullptr;
    InputService* input_ = nullptr;
    std::unique_ptr<Window> window_;  // windowed runs, and headless runs asked for a screenshot
    Renderer* renderer_ = nullptr;
    StatsOverlay* stats_ = nullptr;
    bool shownFullscreen_ = false;  // the window as last kept in the store
    int shownWidth_ = 0, shownHeight_ = 0;
};

// The content directory: the flag, then $HARBORHAUL_CONTENT, then the checkout's content/.
std::string ContentDirectory(const std::string& flagValue);
// Registers every component type of the engine and the game into the global registry (once).
void RegisterAllComponents();

}  // namespace hh
