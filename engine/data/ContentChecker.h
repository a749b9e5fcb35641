#pragma once
// Checks a whole content directory without running anything: build.json (every scene listed exists, none
// twice), every scene file and every template file, read and checked as they would be loaded. Each problem
// is logged once as an error line naming file, object, component and field. `harborhaul check-content`
// runs it and fails when the count is not 0.
#include <string>

namespace hh {

class ComponentRegistry;

// The number of problems found.
int CheckContent(const std::string& contentDir, const ComponentRegistry& registry);

}  // namespace hh
