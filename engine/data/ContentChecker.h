#pragma once
// Checks a whole content directory without running anything: build.json (every scene listed exists, none
// twice), every scene file and every template file, read and checked as they would be loaded, and every
// settings file read as JSON. Each problem
// is logged once as an error line naming file, object, component and field. `harborhaul check-content`
// runs it and fails when the count is not 0.
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "engine/data/ProblemLog.h"

namespace hh {

class ComponentRegistry;

// What a settings file must hold, asked by the loader that reads it at run time: reports its problems (one
// line each, naming `display`) and returns how many. It is asked only of a file that is JSON.
using SettingsCheck = std::function<int(const std::filesystem::path& file, const std::string& display,
                                        const LineReporter& report)>;

// The number of problems found. `settings` names the settings files the game needs ("settings/ads.json"),
// each with its check: a missing one is a problem.
int CheckContent(const std::string& contentDir, const ComponentRegistry& registry,
                 const std::map<std::string, SettingsCheck>& settings = {});

}  // namespace hh
