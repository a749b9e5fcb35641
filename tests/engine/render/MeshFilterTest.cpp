// Mesh filters: built from their shape whichever way the object was made, each object owning its own mesh,
// edits tracked by version, and the drawing components read from scene files.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/ContentSceneSource.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SpriteRenderer.h"

namespace hh {
namespace {

std::vector<MeshPart> BoxShape(Vec3 size) {
    MeshPart p;
    p.size = size;
    return {p};
}

TEST(MeshFilter, BuildsFromShapeSetBeforeOrAfterWaking) {
    Runtime rt;
    // Made in code: AddComponent wakes the filter before the shape is set.
    GameObject* a = rt.CreateObject("A");
    auto* fa = a->AddComponent<MeshFilter>();
    fa->shape = BoxShape({2, 2, 2});
    EXPECT_TRUE(fa->GetMesh().bounds.size() == Vec3(2, 2, 2));

    // Like a scene file: shape set while the object is inactive. A run that draws builds the mesh once it
    // wakes; this headless one waits until the mesh is asked for.
    GameObject* b = rt.CreateObject("B");
    b->SetActive(false);
    auto* fb = b->AddComponent<MeshFilter>();
    fb->shape = BoxShape({1, 3, 1});
    b->SetActive(true);
    EXPECT_EQ(fb->mesh, nullptr);
    EXPECT_TRUE(fb->GetMesh().bounds.size() == Vec3(1, 3, 1));

    // A later change of the shape rebuilds the same mesh object, so holders of it see the change.
    Mesh* before = fb->mesh.get();
    uint64_t version = before->version;
    fb->shape = BoxShape({4, 1, 1});
    EXPECT_EQ(&fb->GetMesh(), before);
    EXPECT_GT(before->version, version);
    EXPECT_TRUE(before->bounds.size() == Vec3(4, 1, 1));
}

TEST(MeshFilter, MeshSetInCodeIsLeftAlone) {
    Runtime rt;
    auto* f = rt.CreateObject("Custom")->AddComponent<MeshFilter>();
    auto custom = std::make_shared<Mesh>();
    custom->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    custom->triangles = {0, 1, 2};
    f->mesh = custom;
    f->shape = BoxShape({5, 5, 5});
    EXPECT_EQ(&f->GetMesh(), custom.get());
    EXPECT_EQ(custom->vertices.size(), 3u);
}

TEST(MeshFilter, EditsBumpTheVersionAndBoundsRefit) {
    Runtime rt;
    auto* f = rt.CreateObject("Truck")->AddComponent<MeshFilter>();
    f->shape = BoxShape({2, 2, 2});
    Mesh& m = f->GetMesh();
    uint64_t v0 = m.version;
    std::vector<Vec3> verts = m.vertices;
    for (Vec3& p : verts)
        if (p.z > 0.9f) p.z += 0.5f;  // a dent pushing the front out
    m.SetVertices(verts);
    EXPECT_GT(m.version, v0);
    uint64_t v1 = m.version;
    m.RecalculateBounds();
    EXPECT_GT(m.version, v1);
    EXPECT_FLOAT_EQ(m.bounds.max().z, 1.5f);
    EXPECT_FLOAT_EQ(m.bounds.min().z, -1.0f);
    for (const Vec3& p : m.vertices) EXPECT_TRUE(m.bounds.Contains(p));
    // An unchanged shape never undoes the dent.
    EXPECT_FLOAT_EQ(f->GetMesh().bounds.max().z, 1.5f);
}

TEST(MeshFilter, CopiesOwnTheirMesh) {
    Runtime rt;
    GameObject* truck = rt.CreateObject("Truck");
    auto* f = truck->AddComponent<MeshFilter>();
    f->shape = BoxShape({2, 2, 2});
    f->GetMesh();
    GameObject* twin = rt.Instantiate(*truck);
    auto* g = twin->GetComponent<MeshFilter>();
    ASSERT_NE(g, nullptr);
    ASSERT_NE(g->mesh, nullptr);
    EXPECT_NE(g->mesh.get(), f->mesh.get());
    std::vector<Vec3> dented = f->mesh->vertices;
    dented[0] = {9, 9, 9};
    f->mesh->SetVertices(dented);
    EXPECT_NE(g->mesh->vertices[0], Vec3(9, 9, 9));
    // The copy still follows its own shape.
    g->shape = BoxShape({1, 1, 1});
    EXPECT_TRUE(g->GetMesh().bounds.size() == Vec3(1, 1, 1));
    EXPECT_TRUE(f->GetMesh().bounds.size() != Vec3(1, 1, 1));
}

// Seen from far away a body of fine panels draws a coarse stand-in of the same shape; a dented body, a mesh
// set in code, a shape with no panels to spare and a shape that needed mending draw themselves.
TEST(MeshFilter, DistantStandInOnlyForUntouchedFinePanels) {
    Log::SetEcho(false);
    Runtime rt;
    auto shell = [](int cells, Vec3 size = {1.9f, 0.75f, 4.2f}) {
        MeshPart p;
        p.primitive = PrimitiveType::Shell;
        p.size = size;
        p.segments = cells;
        p.rounding = 0.15f;
        return p;
    };
    auto* body = rt.CreateObject("Body")->AddComponent<MeshFilter>();
    body->shape = {shell(32), BoxShape({0.2f, 0.2f, 0.2f})[0]};
    const Mesh& fine = body->GetMesh();
    const std::shared_ptr<Mesh> coarse = body->DistantMesh();
    ASSERT_NE(coarse, nullptr);
    EXPECT_LT(coarse->TriangleCount() * 5, fine.TriangleCount());
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(coarse->bounds.center[k], fine.bounds.center[k], 1e-3f);
        EXPECT_NEAR(coarse->bounds.extents[k], fine.bounds.extents[k], 1e-3f);
    }
    EXPECT_EQ(body->DistantMesh(), coarse) << "built once";
    GameObject* twin = rt.Instantiate(body->gameObject());
    EXPECT_EQ(twin->GetComponent<MeshFilter>()->DistantMesh(), coarse) << "copies share the stand-in";

    body->mesh->MarkChanged();  // a dent
    EXPECT_EQ(body->DistantMesh(), nullptr);
    body->shape = {shell(24)};  // a new shape: its own stand-in again
    ASSERT_NE(body->DistantMesh(), nullptr);
    EXPECT_NE(body->DistantMesh(), coarse);

    auto* plain = rt.CreateObject("Crate")->AddComponent<MeshFilter>();
    plain->shape = {BoxShape({1, 1, 1})[0], shell(4)};
    EXPECT_EQ(plain->DistantMesh(), nullptr) << "nothing to spare";

    auto* custom = rt.CreateObject("Custom")->AddComponent<MeshFilter>();
    custom->mesh = std::make_shared<Mesh>(fine);
    EXPECT_EQ(custom->DistantMesh(), nullptr) << "set in code";

    LogCapture log;
    auto* mended = rt.CreateObject("Bad")->AddComponent<MeshFilter>();
    mended->shape = {shell(32, {-1.9f, 0.75f, 4.2f})};
    mended->GetMesh();
    EXPECT_EQ(log.Warnings(), 1u);
    EXPECT_EQ(mended->DistantMesh(), nullptr);
    EXPECT_EQ(log.Warnings(), 1u) << "the fault is reported once";
}

class RenderSceneFile : public ::testing::Test {
  protected:
    RenderSceneFile() {
        Log::SetEcho(false);
        RegisterRenderComponents(registry);
    }
    static std::string Fixture(const char* name) {
        return std::string(HH_SOURCE_DIR) + "/tests/engine/render/fixtures/" + name;
    }
    ComponentRegistry registry;
    Runtime runtime;
};

TEST_F(RenderSceneFile, LoadsEveryDrawingComponent) {
    ContentSceneSource source(Fixture("content"), registry);
    source.Install(runtime);
    LogCapture log;
    ASSERT_TRUE(runtime.LoadSceneNow("Yard"));
    for (int i = 0; i < 3; ++i) runtime.Frame(1.0f / 60.0f);  // headless frames: nothing here needs GL
    EXPECT_EQ(log.Warnings(), 0u) << (log.Lines().empty() ? "" : log.Lines().front());

    GameObject* truck = runtime.FindPath("Truck");
    ASSERT_NE(truck, nullptr);
    auto* filter = truck->GetComponent<MeshFilter>();
    ASSERT_NE(filter, nullptr);
    ASSERT_EQ(filter->shape.size(), 2u);
    EXPECT_EQ(filter->shape[1].primitive, PrimitiveType::Cylinder);
    EXPECT_EQ(filter->shape[1].segments, 10);
    EXPECT_EQ(filter->mesh, nullptr) << "a headless run builds a mesh when it is first asked for";
    EXPECT_TRUE(filter->GetMesh().Valid());
    EXPECT_NEAR(filter->mesh->bounds.max().x, 1.3f, 1e-4f);  // the wheel sticks out on the right
    EXPECT_EQ(filter->mesh->colors.front(), Color::Bytes(0xd0, 0x18, 0x10));
    auto* mr = truck->GetComponent<MeshRenderer>();
    ASSERT_NE(mr, nullptr);
    EXPECT_FLOAT_EQ(mr->specular, 0.1f);
    EXPECT_FALSE(mr->castShadows);

    const RenderSettings& env = RenderSettings::Current(runtime);
    EXPECT_NE(&env, &RenderSettings::Defaults());
    EXPECT_EQ(env.skyTopColor, Color(0.1f, 0.2f, 0.9f));
    EXPECT_FALSE(env.fog);
    auto* sun = runtime.FindPath("Sun")->GetComponent<Light>();
    EXPECT_FLOAT_EQ(sun->intensity, 1.2f);
    EXPECT_FALSE(sun->shadows);
    auto* sign = runtime.FindPath("Sign")->GetComponent<SpriteRenderer>();
    EXPECT_EQ(sign->sprite, "arrow");
    EXPECT_EQ(sign->sortingOrder, 3);
    EXPECT_TRUE(sign->billboard);
    EXPECT_TRUE(sign->size == Vec2(2, 2));

    Camera* main = Camera::main();
    ASSERT_NE(main, nullptr);
    EXPECT_FLOAT_EQ(main->fieldOfView, 50.0f);
    EXPECT_FLOAT_EQ(main->farClipPlane, 400.0f);
    EXPECT_EQ(Camera::Drawing(runtime), main);
    runtime.FindPath("Side Camera")->SetActive(true);
    Camera* side = Camera::Drawing(runtime);
    ASSERT_NE(side, main);
    EXPECT_FALSE(side->clearSky);
    EXPECT_EQ(side->backgroundColor, Color(0, 0, 0));

    // Field values round-trip through the registry by name (the animator and scenarios use this).
    ASSERT_TRUE(registry.SetFieldValue(*mr, "color", nlohmann::json::array({0.5, 0.5, 0.5, 0.5})));
    EXPECT_FLOAT_EQ(mr->color.a, 0.5f);
    auto shape = registry.GetFieldValue(*filter, "shape");
    ASSERT_TRUE(shape.has_value());
    EXPECT_EQ((*shape)[1]["primitive"], "cylinder");
}

TEST_F(RenderSceneFile, MisspeltPrimitiveIsReportedWithItsPlace) {
    ContentSceneSource source(Fixture("bad"), registry);
    source.Install(runtime);
    LogCapture log;
    EXPECT_FALSE(runtime.LoadSceneNow("Broken"));
    ASSERT_GE(log.Warnings() + log.Count("error"), 1u);
    bool named = false;
    for (const std::string& line : log.Lines())
        named |= line.find("Broken.json") != std::string::npos && line.find("hill") != std::string::npos &&
                 line.find("shape[0].primitive") != std::string::npos;
    EXPECT_TRUE(named) << (log.Lines().empty() ? std::string("no lines") : log.Lines().front());
}

}  // namespace
}  // namespace hh
