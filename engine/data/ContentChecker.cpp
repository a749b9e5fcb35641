#include "engine/data/ContentChecker.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/data/ComponentRegistry.h"
#include "engine/data/ContentIndex.h"
#include "engine/data/JsonFile.h"
#include "engine/data/ProblemLog.h"
#include "engine/data/ScenePlan.h"

namespace hh {

int CheckContent(const std::string& contentDir, const ComponentRegistry& registry,
                 const std::map<std::string, SettingsCheck>& settingsChecks) {
    // One log for the whole run: a bad template placed by five scenes is still one problem.
    ProblemLog problems;
    LineReporter report = [&](const std::string& line) { problems.Report(line); };
    ContentIndex index(contentDir, report);
    for (const auto& scene : index.scenes()) ScenePlan::ReadScene(index, scene, registry, report);
    for (const auto& tmpl : index.templates()) ScenePlan::ReadTemplate(index, tmpl, registry, report);
    // The settings files (ads.json, ...) are read by their own loaders at run time; here every one must be
    // JSON, the ones the game needs must be there, and each of those holds what its loader's check asks.
    std::vector<std::filesystem::path> settings;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(index.dir() / "settings", ec), end; !ec && it != end;
         it.increment(ec))
        if (it->path().extension() == ".json") settings.push_back(it->path());
    std::sort(settings.begin(), settings.end());
    for (const auto& file : settings) {
        const std::string display = index.Display(file);
        if (!ReadJsonFile(file, display, report)) continue;
        for (const auto& [name, check] : settingsChecks)
            if (file == index.dir() / name) check(file, display, report);
    }
    for (const auto& [name, check] : settingsChecks)
        if (std::find(settings.begin(), settings.end(), index.dir() / name) == settings.end())
            report(index.Display(index.dir() / name) + ": missing (the game reads it at start)");
    return static_cast<int>(problems.count());
}

}  // namespace hh
