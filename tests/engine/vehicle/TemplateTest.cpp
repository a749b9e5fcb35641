// The prop templates read without a problem and collide as their shapes (the trucks' templates, which carry
// the game's own components, are tested with the game: tests/game/vehicle/TruckTemplateTest.cpp).
#include <string>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/RenderComponents.h"
#include "engine/vehicle/VehicleComponents.h"
#include "tests/engine/vehicle/TemplateScene.h"

namespace hh::test {
namespace {

class TemplateTest : public TemplateScene {
  protected:
    TemplateTest() {
        RegisterPhysicsComponents(registry);
        RegisterVehicleComponents(registry);
        RegisterRenderComponents(registry);
    }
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
