#pragma once
// Command line of the harborhaul executable.
#include <optional>
#include <string>
#include <vector>

namespace hh {

struct Options {
    enum class Command { Play, Prefs, CheckContent, Help };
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
};

struct ParseResult {
    std::optional<Options> options;
    std::string error;  // one line when options is empty
};

ParseResult ParseOptions(const std::vector<std::string>& args);
const char* Usage();

}  // namespace hh
