#include "engine/data/ContentChecker.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/data/ContentIndex.h"
#include "engine/data/ProblemLog.h"
#include "engine/data/ScenePlan.h"

namespace hh {

int CheckContent(const std::string& contentDir, const ComponentRegistry& registry) {
    // One log for the whole run: a bad template placed by five scenes is still one problem.
    ProblemLog problems;
    LineReporter report = [&](const std::string& line) { problems.Report(line); };
    ContentIndex index(contentDir, report);
    for (const auto& scene : index.scenes()) ScenePlan::ReadScene(index, scene, registry, report);
    for (const auto& tmpl : index.templates()) ScenePlan::ReadTemplate(index, tmpl, registry, report);
    return static_cast<int>(problems.count());
}

}  // namespace hh
