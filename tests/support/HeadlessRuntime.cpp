/*
 * Supplies tests with scenes made by lambdas and drives the runtime in fixed steps. AddScene
 * stores a lambda in the source and its name in the build order; Open then wraps the stored entry
 * in a builder, whose Step calls run the lambda and report progress.
 */
#include "tests/support/HeadlessRuntime.h"

#include <gtest/gtest.h>

#include <cmath>

namespace hh::test {

namespace {

class CodeSceneBuilder : public SceneBuilder {
  public:
    CodeSceneBuilder(Runtime& runtime, Scene& target, CodeSceneSource::Build build, int slices)
        : runtime_(&runtime), target_(&target), build_(std::move(build)), slices_(slices < 1 ? 1 : slices) {}

    // With 4 slices the calls return 0.25, 0.5, 0.75 and 1; later calls keep returning 1 without
    // building again.
    float Step() override {
        if (done_ < slices_) {
            if (done_ == 0 && build_) build_(*runtime_, *target_);
            ++done_;
        }
        return static_cast<float>(done_) / static_cast<float>(slices_);
    }

  private:
    Runtime* runtime_;
    Scene* target_;
    CodeSceneSource::Build build_;
    int slices_;
    int done_ = 0;
};

}  // namespace

void CodeSceneSource::Add(const std::string& name, Build build, int slices) {
    // Replacing a scene also sets its build count back to 0.
    scenes_[name] = Entry{std::move(build), slices, 0};
}

bool CodeSceneSource::Has(const std::string& sceneName) const {
    return scenes_.count(sceneName) != 0;
}

std::unique_ptr<SceneBuilder> CodeSceneSource::Open(const std::string& sceneName, Scene& target) {
    auto it = scenes_.find(sceneName);
    if (it == scenes_.end()) return nullptr;
    // Counted at opening, before the lambda runs in the first Step.
    ++it->second.builds;
    return std::make_unique<CodeSceneBuilder>(*runtime_, target, it->second.build, it->second.slices);
}

int CodeSceneSource::BuildCount(const std::string& sceneName) const {
    auto it = scenes_.find(sceneName);
    return it == scenes_.end() ? 0 : it->second.builds;
}

HeadlessRuntime::HeadlessRuntime() {
    runtime.SetSceneSource(&scenes);
}

void HeadlessRuntime::AddScene(const std::string& name, CodeSceneSource::Build build, int slices) {
    scenes.Add(name, std::move(build), slices);
    auto order = runtime.buildOrder();
    order.push_back(name);
    runtime.SetBuildOrder(std::move(order));
}

void HeadlessRuntime::Load(const std::string& name) {
    // A failed ASSERT returns from this helper only, so the calling test carries on.
    ASSERT_TRUE(runtime.LoadSceneNow(name)) << name;
}

void HeadlessRuntime::Frames(int n, float step) {
    for (int i = 0; i < n; ++i) runtime.Frame(step);
}

void HeadlessRuntime::Seconds(double seconds, float step) {
    // 0.1 s over the float step comes out just under 6, which truncation would turn into 5 frames.
    int n = static_cast<int>(std::lround(seconds / step));
    Frames(n, step);
}

}  // namespace hh::test
