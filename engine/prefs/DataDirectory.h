#pragma once
// Where the game keeps what lasts between runs (the preferences store, the log): the --data-dir value when
// given, else $XDG_DATA_HOME/harborhaul, else $HOME/.local/share/harborhaul.
#include <string>

namespace hh {

class DataDirectory {
  public:
    static constexpr const char* kAppFolder = "harborhaul";

    struct Result {
        std::string path;   // set when ok()
        std::string error;  // the logged line's reason otherwise
        bool ok() const { return error.empty(); }
    };

    // Picks the directory from the flag's value and the two variables (null or empty when unset). An
    // XDG_DATA_HOME that is not absolute is ignored, as the XDG rules say. Empty when nothing names one.
    static std::string Choose(const std::string& flagValue, const char* xdgDataHome, const char* home);

    // Picks from the environment and creates the directory with its parents. On failure one line is logged
    // and the result carries the reason.
    static Result Resolve(const std::string& flagValue);
};

}  // namespace hh
