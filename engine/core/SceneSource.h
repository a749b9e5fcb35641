#pragma once
// Where scenes come from. The runtime asks its source to build a named scene slice by slice, so that a
// background load can advance a little each frame and report its progress.
#include <memory>
#include <string>

namespace hh {

class Scene;

class SceneBuilder {
  public:
    virtual ~SceneBuilder() = default;
    // Builds the next slice of objects into the scene; returns the progress in 0..1, 1 when complete.
    virtual float Step() = 0;
};

class SceneSource {
  public:
    virtual ~SceneSource() = default;
    virtual bool Has(const std::string& sceneName) const = 0;
    // A builder for the named scene into `target`, or nullptr (and a logged line) if it cannot be built.
    virtual std::unique_ptr<SceneBuilder> Open(const std::string& sceneName, Scene& target) = 0;
};

}  // namespace hh
