#pragma once
// Command line of the harborhaul executable.
#include <optional>
#include <string>
#include <vector>

namespace hh {

struct Options {
    // Play runs the game; Prefs prints the store (read-only); PrefsSet writes one key; CheckContent checks
    // every scene, template and settings file.
    enum class Command { Play, Prefs, PrefsSet, CheckContent, Help };
    Command command = Command::Play;
    bool headless = false;
    float frameStep = 1.0f / 60.0f;
    std::optional<double> seconds;
    std::optional<long> frames;
    std::string dataDir;     // empty: the default data directory
    std::string contentDir;  // empty: the content directory next to the build
    std::string scene;
    std::string scenario;
    bool autopilot = false;
    std::string ads = "fill";  // fill | nofill | slow | random[:SEED]
    std::string screenshot;
    struct WindowSize {
        int width = 0;
        int height = 0;
    };
    std::optional<WindowSize> window;  // --window WxH: the window's size (and a headless run's screen)
    // prefs set KEY TYPE VALUE, checked like a scenario's set-pref.
    std::string setKey, setType, setValue;

    // Smallest and largest window the game opens, and the shortest frame step (a million frames a second).
    static constexpr int kMinWindowWidth = 320, kMinWindowHeight = 180;
    static constexpr int kMaxWindowSide = 16384;
    static constexpr float kMinFrameStep = 1e-6f;
};

struct ParseResult {
    std::optional<Options> options;
    std::string error;  // one line when options is empty
};

ParseResult ParseOptions(const std::vector<std::string>& args);
const char* Usage();

}  // namespace hh
