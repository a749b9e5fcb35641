/*
 * Carries out the commands that do not play. Each function gets Options that ParseOptions has
 * already filled, writes its result to the given stream, sends failures to the log and returns the
 * exit status. The dump only looks for a data directory, while setting a key goes through Resolve
 * and OpenIn, the same calls GameHost makes before a run.
 */
#include "app/Commands.h"

#include <cstdlib>
#include <filesystem>

#include "app/GameHost.h"
#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/ContentChecker.h"
#include "engine/prefs/DataDirectory.h"
#include "engine/prefs/PrefsDump.h"
#include "engine/prefs/PrefsStore.h"
#include "game/ads/AdNetworkSettings.h"

namespace hh {

namespace fs = std::filesystem;

int RunPrefsCommand(const Options& options, std::ostream& out) {
    const std::string dir =
        DataDirectory::Choose(options.dataDir, std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (dir.empty()) {
        Log::Error("prefs: neither XDG_DATA_HOME nor HOME is set; pass --data-dir");
        return 1;
    }
    std::error_code ec;
    // With the error code passed in, is_directory answers false instead of throwing, so a path
    // that cannot be examined ends in the same message as a missing one.
    if (!fs::is_directory(dir, ec)) {
        Log::Error("prefs: there is no data directory " + dir +
                   " (nothing stored yet, or a mistyped --data-dir)");
        return 1;
    }
    const std::string path = (fs::path(dir) / PrefsStore::kFileName).string();
    std::string error;
    auto store = PrefsStore::OpenReadOnly(path, error);
    if (!store) {
        Log::Error("prefs: cannot read " + path + ": " + error);
        return 1;
    }
    DumpPrefs(*store, out);
    // Tested after the dump, so output that failed to be written turns the status into 1.
    return out ? 0 : 1;
}

int RunPrefsSetCommand(const Options& options, std::ostream& out) {
    std::string why;
    auto value = ParsePrefValue(options.setType, options.setValue, why);
    if (!value) {  // checked when the options were parsed; here for callers that build Options themselves
        Log::Error("prefs set " + options.setKey + ": " + why);
        return 2;
    }
    auto dir = DataDirectory::Resolve(options.dataDir);
    if (!dir.ok()) return 1;
    // Opened the way the game opens it: a store the game would move aside is moved aside here too (logged).
    auto store = PrefsStore::OpenIn(dir.path);
    if (!store->persistent()) {
        Log::Error("prefs set: " + store->path() + " cannot be used; " + options.setKey + " is not stored");
        return 1;
    }
    store->Set(options.setKey, *value);
    // FlushAtExit returns how many changes were lost. The key is printed only after a zero, so a
    // printed line means the write went through.
    if (store->FlushAtExit() != 0) return 1;
    out << EscapePrefText(options.setKey) << '\t' << PrefTypeName(*value) << '\t'
        << EscapePrefText(FormatPrefValue(*value)) << '\n';
    return 0;
}

int RunCheckContentCommand(const Options& options, std::ostream& out) {
    // Has to come before CheckContent, which is handed the global registry this fills. A repeated
    // call returns at once.
    RegisterAllComponents();
    const std::string dir = ContentDirectory(options.contentDir);
    const std::map<std::string, SettingsCheck> settings = {
        {AdNetworkSettings::kSettingsFile,
         [](const fs::path& file, const std::string& display, const LineReporter& report) {
             return AdNetworkSettings::Check(file, display, report);
         }}};
    const int problems = CheckContent(dir, ComponentRegistry::Global(), settings);
    if (problems == 0) {
        out << "check-content: " << dir << ": no problems\n";
        return 0;
    }
    Log::Error("check-content: " + std::to_string(problems) + " problem(s) in " + dir);
    return 1;
}

}  // namespace hh
