/*
 * Serves scenes to a runtime from an indexed content directory. Open looks a name up in the index,
 * has the file read into a plan and hands that to a builder, while Install connects the source,
 * its build order and the registry's reference fix-up to the runtime.
 */
#include "engine/data/ContentSceneSource.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/data/ProblemLog.h"
#include "engine/data/SceneFileBuilder.h"
#include "engine/data/ScenePlan.h"

namespace hh {

ContentSceneSource::ContentSceneSource(const std::filesystem::path& contentDir,
                                       const ComponentRegistry& registry)
    : registry_(&registry), index_(contentDir, [](const std::string& line) { Log::Error(line); }) {}

// Asks the names indexed at construction, so a scene file added since then isn't known here.
bool ContentSceneSource::Has(const std::string& sceneName) const {
    return index_.FindScene(sceneName) != nullptr;
}

std::unique_ptr<SceneBuilder> ContentSceneSource::Open(const std::string& sceneName, Scene& target) {
    const ContentIndex::Entry* entry = index_.FindScene(sceneName);
    if (!entry) {
        Log::Error("Scene '" + sceneName + "' couldn't be loaded: there is no such scene");
        return nullptr;
    }
    // One log for each call, so a problem told on an earlier try is told again.
    ProblemLog problems;
    auto plan =
        ScenePlan::ReadScene(index_, *entry, *registry_, [&](const std::string& l) { problems.Report(l); });
    if (!plan) return nullptr;
    return std::make_unique<SceneFileBuilder>(std::move(plan), target, *registry_, objectsPerStep_);
}

void ContentSceneSource::Install(Runtime& runtime) {
    runtime.SetSceneSource(this);
    runtime.SetBuildOrder(index_.buildOrder());
    registry_->InstallCloneFixup(runtime);
}

// In index order, which follows the file paths, not the build order.
std::vector<std::string> ContentSceneSource::SceneNames() const {
    std::vector<std::string> names;
    for (const auto& e : index_.scenes()) names.push_back(e.name);
    return names;
}

}  // namespace hh
