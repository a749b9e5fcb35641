#pragma once
// Scenes from a content directory (see content/README.md for the file format):
//
//   hh::ContentSceneSource content(HH_SOURCE_DIR "/content", registry);
//   content.Install(runtime);          // scene source, build order, reference fix-up for copies
//   runtime.LoadSceneNow("Main Menu");
//
// Scene names are indexed when the source is made. Open() reads, expands and checks the whole file; a file
// with any problem logs one line per problem and is not loaded at all (the current scene stays). The builder
// it returns then makes objectsPerStep objects per step, so a background load shows a rising bar.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneSource.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/ContentIndex.h"

namespace hh {

class Runtime;

class ContentSceneSource : public SceneSource {
  public:
    static constexpr size_t kDefaultObjectsPerStep = 150;

    explicit ContentSceneSource(const std::filesystem::path& contentDir,
                                const ComponentRegistry& registry = ComponentRegistry::Global());

    bool Has(const std::string& sceneName) const override;
    std::unique_ptr<SceneBuilder> Open(const std::string& sceneName, Scene& target) override;

    // Makes this the runtime's scene source, gives it the build order and installs the registry's fix-up of
    // references in copies. This source and the registry must outlive the runtime's use of them.
    void Install(Runtime& runtime);

    const ContentIndex& index() const { return index_; }
    const std::vector<std::string>& buildOrder() const { return index_.buildOrder(); }
    std::vector<std::string> SceneNames() const;
    void SetObjectsPerStep(size_t n) { objectsPerStep_ = n == 0 ? 1 : n; }

  private:
    const ComponentRegistry* registry_;
    ContentIndex index_;
    size_t objectsPerStep_ = kDefaultObjectsPerStep;
};

}  // namespace hh
