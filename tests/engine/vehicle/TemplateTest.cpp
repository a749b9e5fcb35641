// The prop templates read without a problem and collide as their shapes (the trucks' templates, which carry
// the game's own components, are tested with the game: tests/game/vehicle/TruckTemplateTest.cpp).
#include <string>
#include <vector>

#include "engine/data/ComponentRegistry.h"
#include "engine/data/ContentIndex.h"
#include "engine/data/SceneFileBuilder.h"
#include "engine/data/ScenePlan.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/RenderComponents.h"
#include "engine/vehicle/VehicleComponents.h"
#include "tests/engine/vehicle/TruckFixture.h"

namespace hh::test {
namespace {

class TemplateTest : public TruckScene {
  protected:
    TemplateTest() {
        RegisterPhysicsComponents(registry);
        RegisterVehicleComponents(registry);
        RegisterRenderComponents(registry);
    }
    // Builds a template into the live scene; every problem line lands in `problems`.
    std::unique_ptr<ScenePlan> Read(const std::string& name) {
        const ContentIndex::Entry* entry = index.FindTemplate(name);
        if (!entry) {
            problems.push_back("no template " + name);
            return nullptr;
        }
        return ScenePlan::ReadTemplate(index, *entry, registry, report);
    }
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

TEST_F(TemplateTest, OurTemplatesReadClean) {
    for (const char* name : {"road_straight", "road_ramp", "prop_barrier", "prop_hill", "prop_crate"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(Read(name), nullptr);
    }
    EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST_F(TemplateTest, PropsCollideAsTheirShapes) {
    GameObject* hill = Place("prop_hill", {0, 0, 100});
    Place("prop_barrier", {30, 0, 0});
    Place("road_ramp", {-30, 0, 0});
    Step(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 50, 100}, Vec3::Down(), hit, 100));
    EXPECT_EQ(hit.gameObject()->tag, "Hill");
    // The collider is the hill's own mesh: the ray meets it where the drawn surface is.
    const Mesh& mesh = hill->GetComponent<MeshFilter>()->GetMesh();
    float highest = -1;
    for (const Vec3& v : mesh.vertices)
        if (std::fabs(v.x) < 1.5f && std::fabs(v.z) < 1.5f) highest = std::max(highest, v.y);
    EXPECT_GT(hit.point.y, 3.0f);
    EXPECT_NEAR(hit.point.y, highest, 0.5f);
    ASSERT_TRUE(Physics::Raycast({30, 5, 0}, Vec3::Down(), hit, 10));
    EXPECT_NEAR(hit.point.y, 0.9f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast({-30, 5, 18}, Vec3::Down(), hit, 10));  // near the high end of the ramp
    EXPECT_EQ(hit.gameObject()->name, "Ramp");
    EXPECT_GT(hit.point.y, 1.5f);
    EXPECT_TRUE(problems.empty()) << problems.front();
}

}  // namespace
}  // namespace hh::test
