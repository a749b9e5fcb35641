#pragma once
// The truck scene of TruckFixture.h with the content's templates at hand: Read checks a template against
// the registry the test fills, Place builds one into the live scene. Every problem line lands in
// `problems`.
#include <memory>
#include <string>
#include <vector>

#include "engine/data/ComponentRegistry.h"
#include "engine/data/ContentIndex.h"
#include "engine/data/SceneFileBuilder.h"
#include "engine/data/ScenePlan.h"
#include "tests/engine/vehicle/TruckFixture.h"

namespace hh::test {

class TemplateScene : public TruckScene {
  protected:
    std::unique_ptr<ScenePlan> Read(const std::string& name) {
        const ContentIndex::Entry* entry = index.FindTemplate(name);
        if (!entry) {
            problems.push_back("no template " + name);
            return nullptr;
        }
        return ScenePlan::ReadTemplate(index, *entry, registry, report);
    }
    // The template's root, placed at `at` facing +z.
    GameObject* Place(const std::string& name, Vec3 at) {
        auto plan = Read(name);
        if (!plan) return nullptr;
        std::string rootName = plan->objects().front().name;
        size_t before = rt().activeScene().ObjectCount();
        SceneFileBuilder builder(std::move(plan), rt().activeScene(), registry, 1000);
        while (builder.Step() < 1.0f) {
        }
        GameObject* root = rt().activeScene().objects()[before].get();
        root->transform().SetPosition(at);
        EXPECT_EQ(root->name, rootName);
        return root;
    }

    ComponentRegistry registry;
    std::vector<std::string> problems;
    LineReporter report = [this](const std::string& line) { problems.push_back(line); };
    ContentIndex index{HH_SOURCE_DIR "/content", [](const std::string&) {}};  // other files are not ours
};

}  // namespace hh::test
