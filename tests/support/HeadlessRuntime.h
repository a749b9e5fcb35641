#pragma once
// Test fixture: a runtime with no services, scenes built by code, and frame helpers.
//
//   hh::test::HeadlessRuntime h;
//   h.AddScene("Main Menu", [](hh::Runtime& rt, hh::Scene&) {
//       rt.CreateObject("Canvas")->AddComponent<MyMenu>();   // objects go into the scene being built
//   });
//   h.AddScene("Level1", build, /*slices=*/4);              // a background load takes 4 frames to build
//   h.Load("Main Menu");                                    // build and activate now
//   h.Frames(10);                                           // ten headless frames of 1/60 s
//   h.Seconds(2.0);                                         // frames until 2 s of unscaled time have passed
//
// Scenes are listed in the build order in the order they are added, so build indexes count from 0. The build
// lambda runs at the first slice of a build (so a background load creates its objects while still inactive);
// the remaining slices only report progress. Everything runs on the calling thread; nothing reads files.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Runtime.h"

namespace hh::test {

class CodeSceneSource : public SceneSource {
  public:
    using Build = std::function<void(Runtime&, Scene&)>;

    explicit CodeSceneSource(Runtime& runtime) : runtime_(&runtime) {}
    // Registers (or replaces) a scene; a build of `slices` steps reports progress 1/slices, 2/slices, ... 1.
    void Add(const std::string& name, Build build, int slices = 1);
    bool Has(const std::string& sceneName) const override;
    std::unique_ptr<SceneBuilder> Open(const std::string& sceneName, Scene& target) override;
    // How many times a scene's build lambda has run.
    int BuildCount(const std::string& sceneName) const;

  private:
    struct Entry {
        Build build;
        int slices = 1;
        int builds = 0;
    };
    Runtime* runtime_;
    std::map<std::string, Entry> scenes_;
};

class HeadlessRuntime {
  public:
    static constexpr float kStep = 1.0f / 60.0f;

    HeadlessRuntime();

    Runtime& rt() { return runtime; }
    // Adds a scene to the source and to the end of the build order.
    void AddScene(const std::string& name, CodeSceneSource::Build build, int slices = 1);
    // Builds and activates a scene at once; fails the test if it cannot be built.
    void Load(const std::string& name);
    void Frame(float step = kStep) { runtime.Frame(step); }
    void Frames(int n, float step = kStep);
    // Runs frames until `seconds` of unscaled time have passed (a whole number of steps, rounded to nearest).
    void Seconds(double seconds, float step = kStep);

    Runtime runtime;
    CodeSceneSource scenes{runtime};
};

}  // namespace hh::test
