/*
 * Picks the data directory from the flag or the environment, then creates it. Choose only computes
 * a path, while Resolve reads the variables, touches the disk and reports failure through the
 * result.
 */
#include "engine/prefs/DataDirectory.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"

namespace hh {

namespace fs = std::filesystem;

std::string DataDirectory::Choose(const std::string& flagValue, const char* xdgDataHome, const char* home) {
    if (!flagValue.empty()) return flagValue;
    if (xdgDataHome && *xdgDataHome && fs::path(xdgDataHome).is_absolute())
        return (fs::path(xdgDataHome) / kAppFolder).string();
    if (home && *home) return (fs::path(home) / ".local" / "share" / kAppFolder).string();
    // An empty string tells Resolve that no source named a directory.
    return {};
}

DataDirectory::Result DataDirectory::Resolve(const std::string& flagValue) {
    Result r;
    const std::string dir = Choose(flagValue, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (dir.empty()) {
        r.error = "neither XDG_DATA_HOME nor HOME is set; pass --data-dir";
    } else {
        std::error_code ec;
        fs::create_directories(dir, ec);
        // Success above is not taken as proof: a path that exists as something else becomes an
        // error here.
        if (!ec && !fs::is_directory(dir, ec)) ec = std::make_error_code(std::errc::not_a_directory);
        if (ec)
            r.error = "cannot create " + dir + ": " + ec.message();
        else
            r.path = dir;
    }
    if (!r.ok()) Log::Error("data directory: " + r.error);
    return r;
}

}  // namespace hh
