#pragma once
// Builds a checked ScenePlan into a scene a slice of objects at a time, so that a background load advances
// a little each frame. References are resolved in the last slice, once every object exists.
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/SceneSource.h"
#include "engine/data/LoadContext.h"
#include "engine/data/ScenePlan.h"

namespace hh {

class GameObject;
class Scene;

class SceneFileBuilder : public SceneBuilder {
  public:
    SceneFileBuilder(std::unique_ptr<ScenePlan> plan, Scene& target, const ComponentRegistry& registry,
                     size_t objectsPerStep);
    // Builds the next slice; the fraction of objects built, 1 once the scene is complete.
    float Step() override;

  private:
    void Build(size_t index);
    void ResolveReferences();

    std::unique_ptr<ScenePlan> plan_;
    Scene* scene_;
    const ComponentRegistry* registry_;
    size_t perStep_;
    size_t next_ = 0;
    bool done_ = false;
    std::vector<GameObject*> built_;
    std::vector<PendingRef> pending_;
    LoadContext ctx_;
};

}  // namespace hh
