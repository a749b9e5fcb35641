// Dents on headless scenes built in code: the dent's reach and falloff, the impact strength of a collision,
// the direction blend, which meshes are deformed, what "Concrete" does, the normals around a dent, meshes
// that stay each object's own, and the collider following the dent.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Primitives.h"
#include "game/world/BodyDenting.h"
#include "tests/support/HeadlessRuntime.h"

namespace hh {
namespace {

constexpr float kTol = 1e-4f;

// A mesh of loose points (one triangle each, so that it stays valid), in the object's axes.
std::shared_ptr<Mesh> Points(std::initializer_list<Vec3> points) {
    auto m = std::make_shared<Mesh>();
    for (Vec3 p : points) {
        const uint32_t i = static_cast<uint32_t>(m->vertices.size());
        m->vertices.insert(m->vertices.end(), {p, p + Vec3{0.001f, 0, 0}, p + Vec3{0, 0.001f, 0}});
        m->triangles.insert(m->triangles.end(), {i, i + 1, i + 2});
    }
    m->RecalculateNormals();
    m->RecalculateBounds();
    return m;
}

class BodyDentingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetEcho(false);
        h.AddScene("Yard", [](Runtime&, Scene&) {});
        h.Load("Yard");
        PhysicsWorld::Of(h.rt());
    }

    // An object carrying a mesh and the denting, woken for its first frame.
    GameObject* Body(std::shared_ptr<Mesh> mesh, Vec3 at = {}, float impactDirManipulator = 0.0f) {
        GameObject* o = h.rt().CreateObject("Body");
        o->transform().SetPosition(at);
        o->AddComponent<MeshFilter>()->mesh = std::move(mesh);
        dent = o->AddComponent<BodyDenting>();
        dent->impactDirManipulator = impactDirManipulator;
        h.Frame(0.02f);
        return o;
    }
    static Vec3 Vertex(GameObject* o, size_t point) {
        return o->GetComponent<MeshFilter>()->mesh->vertices[3 * point];
    }
    static Collision Hit(Vec3 relativeVelocity, Vec3 point, Vec3 normal, GameObject* other = nullptr) {
        Collision c;
        c.gameObject = other;
        c.relativeVelocity = relativeVelocity;
        c.contacts.push_back(ContactPoint{point, normal});
        return c;
    }

    test::HeadlessRuntime h;
    BodyDenting* dent = nullptr;
};

TEST_F(BodyDentingTest, VerticesInsideTheRangeMoveAwayFromTheImpactFallingOffWithSquaredDistance) {
    // The dent's radius is 0.5 m: a point exactly on it stays, one at half of it moves by 0.75 of the force.
    GameObject* o = Body(Points({{0.5f, 0, 0}, {0.25f, 0, 0}, {0, 0, -0.1f}, {0, 0.49f, 0}, {2, 0, 0}}));
    dent->OnMeshForce({0, 0, 0}, 0.5f);
    EXPECT_EQ(Vertex(o, 0), Vec3(0.5f, 0, 0));
    EXPECT_NEAR(Vertex(o, 1).x, 0.25f + 0.75f * 0.5f, kTol);
    EXPECT_NEAR(Vertex(o, 2).z, -0.1f - (1 - 0.04f) * 0.5f, kTol);
    EXPECT_NEAR(Vertex(o, 3).y, 0.49f + (1 - 0.49f * 0.49f / 0.25f) * 0.5f, kTol);
    EXPECT_EQ(Vertex(o, 4), Vec3(2, 0, 0));
    EXPECT_GE(dent->lastMovedVertices(), 3);

    h.rt().Destroy(o);
    GameObject* hard = Body(Points({{0.25f, 0, 0}}));
    dent->OnMeshForce({0, 0, 0}, 7.0f);  // force is at most 1
    EXPECT_NEAR(Vertex(hard, 0).x, 0.25f + 0.75f, kTol);
}

TEST_F(BodyDentingTest, ImpactStrengthComesFromTheVelocityIntoTheObject) {
    struct Case {
        const char* what;
        Vec3 relativeVelocity;
        Vec3 normal;
        float force;
    };
    // The contact lies 1 m in front of the object's centre; the vertex is 0.25 m behind the contact, so it
    // moves by 0.75 x force toward the centre.
    const Case cases[] = {
        {"strength 25 gives half force", {0, 0, -25}, {0, 0, -1}, 0.5f},
        {"strength 50 gives full force", {0, 0, -50}, {0, 0, -1}, 1.0f},
        {"more than 50 is full force", {0, 0, -90}, {0, 0, -1}, 1.0f},
        {"vertical counts a tenth", {0, -25, 0}, {0, 0, -1}, 0.05f},
        {"a normal pointing out gives none", {0, 0, -25}, {0, 0, 1}, 0.0f},
    };
    for (const Case& c : cases) {
        GameObject* o = Body(Points({{0, 0, 0.75f}}));
        dent->OnCollisionEnter(Hit(c.relativeVelocity, {0, 0, 1}, c.normal));
        EXPECT_NEAR(Vertex(o, 0).z, 0.75f - 0.75f * c.force, kTol) << c.what;
        h.rt().Destroy(o);
    }
}

TEST_F(BodyDentingTest, ConcreteAndContactlessCollisionsChangeNothing) {
    GameObject* o = Body(Points({{0, 0, 0.75f}}));
    GameObject* road = h.rt().CreateObject("Road");
    road->tag = "Concrete";
    const Mesh& mesh = *o->GetComponent<MeshFilter>()->mesh;
    const uint64_t version = mesh.version;
    LogCapture log;
    dent->OnCollisionEnter(Hit({0, 0, -50}, {0, 0, 1}, {0, 0, -1}, road));
    Collision none;
    none.relativeVelocity = {0, 0, -50};
    dent->OnCollisionEnter(none);
    EXPECT_EQ(mesh.version, version);
    EXPECT_EQ(log.Count("Collision Entered"), 0u);
    dent->OnCollisionEnter(Hit({0, 0, -50}, {0, 0, 1}, {0, 0, -1}, nullptr));
    EXPECT_EQ(log.Count("Collision Entered"), 1u);
    EXPECT_GT(mesh.version, version);
}

TEST_F(BodyDentingTest, TheBlendTurnsTheDentLevelTowardTheCentre) {
    // A vertex up and to the side of the contact: straight away from it at 0, level toward the centre at 1.
    const Vec3 v{0.2f, 0.3f, 1.0f}, contact{0, 0, 1};
    for (float blend : {0.0f, 0.5f, 1.0f}) {
        GameObject* o = Body(Points({v}), {}, blend);
        dent->OnMeshForce(contact, 1.0f);
        const Vec3 moved = Vertex(o, 0) - v;
        const Vec3 away = (v - contact).Normalized(), level = Vec3(-0.2f, 0, -1.0f).Normalized();
        if (blend == 0.0f) {
            EXPECT_NEAR(Vec3::Dot(moved.Normalized(), away), 1.0f, kTol);
        }
        if (blend == 1.0f) {
            EXPECT_NEAR(Vec3::Dot(moved.Normalized(), level), 1.0f, kTol);
            EXPECT_NEAR(moved.y, 0.0f, kTol);
        }
        if (blend == 0.5f) {
            EXPECT_NEAR(Vec3::Angle(moved, away), Vec3::Angle(moved, level), 0.5f);
        }
        h.rt().Destroy(o);
    }
}

TEST_F(BodyDentingTest, TurnedAndScaledObjectsDentWhereTheyAreHit) {
    // The object is turned a quarter and scaled 2x: its vertex (0, 0, 0.2) stands at world (0.4, 0, 0).
    GameObject* o = h.rt().CreateObject("Body");
    o->transform().SetLocalRotation(Quat::Euler(0, 90, 0));
    o->transform().SetLocalScale({2, 2, 2});
    o->AddComponent<MeshFilter>()->mesh = Points({{0, 0, 0.2f}});
    dent = o->AddComponent<BodyDenting>();
    h.Frame(0.02f);
    dent->OnMeshForce({0.6f, 0, 0}, 1.0f);  // 0.2 m away: moves 0.84 m toward -x in the world
    const Vec3 world = o->transform().rotation() * Vec3::Scale(Vertex(o, 0), {2, 2, 2});
    // The move is written back turned but not scaled: 0.84 m in mesh units, which the scale doubles.
    EXPECT_NEAR(world.x, 0.4f - 2 * 0.84f, kTol);
    EXPECT_NEAR(world.z, 0.0f, kTol);
}

TEST_F(BodyDentingTest, AllMeshesOfTheObjectAndItsActiveChildrenUnlessListed) {
    GameObject* o = h.rt().CreateObject("Truck");
    o->AddComponent<MeshFilter>()->mesh = Points({{0, 0, 0.1f}});
    GameObject* cab = h.rt().CreateObject("Cab", o);
    cab->AddComponent<MeshFilter>()->mesh = Points({{0, 0.1f, 0}});
    GameObject* spare = h.rt().CreateObject("Spare", o);
    spare->AddComponent<MeshFilter>()->mesh = Points({{0.1f, 0, 0}});
    spare->SetActive(false);
    dent = o->AddComponent<BodyDenting>();
    h.Frame(0.02f);
    EXPECT_EQ(dent->deformedMeshes().size(), 2u);
    dent->OnMeshForce({}, 1.0f);
    EXPECT_NE(Vertex(o, 0), Vec3(0, 0, 0.1f));
    EXPECT_NE(Vertex(cab, 0), Vec3(0, 0.1f, 0));
    EXPECT_EQ(Vertex(spare, 0), Vec3(0.1f, 0, 0));

    GameObject* listed = h.rt().CreateObject("Listed");
    listed->AddComponent<MeshFilter>()->mesh = Points({{0, 0, 0.1f}});
    GameObject* panel = h.rt().CreateObject("Panel", listed);
    auto* only = panel->AddComponent<MeshFilter>();
    only->mesh = Points({{0, 0.1f, 0}});
    auto* d = listed->AddComponent<BodyDenting>();
    d->optionalMeshList = {only};
    h.Frame(0.02f);
    d->OnMeshForce({}, 1.0f);
    EXPECT_EQ(Vertex(listed, 0), Vec3(0, 0, 0.1f));
    EXPECT_NE(Vertex(panel, 0), Vec3(0, 0.1f, 0));
}

TEST_F(BodyDentingTest, ADentedPanelShadesAroundTheDentAndNowhereElse) {
    GameObject* o = Body(Primitives::Shell({2, 2, 2}, 40), {}, 1.0f);
    const Mesh& m = *o->GetComponent<MeshFilter>()->mesh;
    const std::vector<Vec3> normals = m.normals;
    dent->OnMeshForce({0, 0, 1}, 0.6f);  // the middle of the front face, pushed in
    int bent = 0, elsewhere = 0;
    for (size_t i = 0; i < m.vertices.size(); ++i) {
        const bool near = Vec3::Distance(m.vertices[i], {0, 0, 1}) < 0.7f;
        const bool changed = Vec3::Dot(m.normals[i], normals[i]) < 0.999f;
        bent += near && changed;
        elsewhere += !near && changed;
    }
    EXPECT_GT(bent, 100);
    EXPECT_EQ(elsewhere, 0);
    int pushedIn = 0;  // the point hit went in by the whole force
    for (const Vec3& v : m.vertices)
        pushedIn += std::fabs(v.x) < 0.01f && std::fabs(v.y) < 0.01f && std::fabs(v.z - 0.4f) < 0.01f;
    EXPECT_GT(pushedIn, 0);
}

TEST_F(BodyDentingTest, RepeatedDentsLeaveTheBoundsAndNormalsAFreshWorkingWouldGive) {
    // Overlapping dents on a turned cab, each checked bit for bit: the vertices against a twin whose denting
    // forgets what it kept between hits (so it walks every vertex); the bounds against a whole-mesh scan; the
    // normal of every corner of a triangle with a moved vertex is the sum of its triangles' face normals, in
    // triangle order, made unit; every other normal stays as it was.
    const Quat turn = Quat::Euler(0, 30, 0);
    GameObject* twin = Body(Primitives::Shell({2.3f, 1.8f, 2.0f}, 24, 0.12f), {1, 0, 0}, 0.5f);
    twin->transform().SetRotation(turn);
    BodyDenting* forgetful = dent;
    GameObject* o = Body(Primitives::Shell({2.3f, 1.8f, 2.0f}, 24, 0.12f), {1, 0, 0}, 0.5f);
    o->transform().SetRotation(turn);
    Mesh& m = *o->GetComponent<MeshFilter>()->mesh;
    const Mesh& other = *twin->GetComponent<MeshFilter>()->mesh;
    const Vec3 hits[] = {{0, 0.2f, 1.0f}, {0.1f, 0.3f, 0.95f}, {1.15f, 0.9f, 1.0f}, {1.1f, 0.8f, 0.9f}};
    for (Vec3 p : hits) {
        const std::vector<Vec3> vertices = m.vertices, normals = m.normals;
        dent->OnMeshForce(o->transform().position() + turn * p, 0.7f);
        ASSERT_GT(dent->lastMovedVertices(), 0);
        forgetful->Start();
        forgetful->OnMeshForce(o->transform().position() + turn * p, 0.7f);
        EXPECT_EQ(forgetful->lastMovedVertices(), dent->lastMovedVertices());
        ASSERT_EQ(m.vertices, other.vertices);
        EXPECT_EQ(m.normals, other.normals);
        Mesh fresh;
        fresh.vertices = m.vertices;
        fresh.RecalculateBounds();
        EXPECT_EQ(m.bounds.center, fresh.bounds.center);
        EXPECT_EQ(m.bounds.extents, fresh.bounds.extents);
        std::vector<Vec3> sum(m.vertices.size());
        std::vector<bool> near(m.vertices.size());
        const auto& tri = m.triangles;
        for (size_t t = 0; t < tri.size(); t += 3) {
            const Vec3 a = m.vertices[tri[t]];
            const Vec3 n = Vec3::Cross(m.vertices[tri[t + 1]] - a, m.vertices[tri[t + 2]] - a);
            bool moved = false;
            for (size_t c = 0; c < 3; ++c) moved = moved || !(m.vertices[tri[t + c]] == vertices[tri[t + c]]);
            for (size_t c = 0; c < 3; ++c) {
                sum[tri[t + c]] += n;
                near[tri[t + c]] = near[tri[t + c]] || moved;
            }
        }
        int reworked = 0;
        for (size_t i = 0; i < m.vertices.size(); ++i) {
            ASSERT_EQ(m.normals[i], near[i] ? sum[i].Normalized() : normals[i]) << i;
            reworked += near[i];
        }
        EXPECT_GT(reworked, dent->lastMovedVertices());
    }
}

TEST_F(BodyDentingTest, OnlyTheMeshesADentReachesHaveTheirDroppedArraysBuiltAgain) {
    // Two drawn panels whose arrays went once the GPU had them; a hit on the front one leaves the back one's
    // arrays dropped.
    GameObject* o = h.rt().CreateObject("Truck");
    MeshPart panel;
    panel.primitive = PrimitiveType::Shell;
    panel.size = {2, 1, 0.2f};
    panel.segments = 8;
    auto* front = o->AddComponent<MeshFilter>();
    front->shape = {panel};
    GameObject* rear = h.rt().CreateObject("Rear", o);
    rear->transform().SetPosition({0, 0, -3});
    auto* back = rear->AddComponent<MeshFilter>();
    back->shape = {panel};
    dent = o->AddComponent<BodyDenting>();
    h.Frame(0.02f);
    for (MeshFilter* f : {front, back}) {
        f->MeshToDraw();
        ASSERT_TRUE(f->DropArrays());
    }
    dent->OnMeshForce({0, 0, 0.1f}, 1.0f);
    EXPECT_GT(dent->lastMovedVertices(), 0);
    EXPECT_FALSE(front->arraysDropped());
    EXPECT_TRUE(back->arraysDropped());
    EXPECT_TRUE(back->MeshToDraw().vertices.empty());
}

TEST_F(BodyDentingTest, TwinsFromOneTemplateDentOnTheirOwn) {
    GameObject* first = h.rt().CreateObject("Truck");
    auto* filter = first->AddComponent<MeshFilter>();
    MeshPart panel;
    panel.primitive = PrimitiveType::Shell;
    panel.size = {2, 1, 2};
    panel.segments = 16;
    filter->shape = {panel};
    first->AddComponent<BodyDenting>()->impactDirManipulator = 1.0f;
    GameObject* twin = h.rt().Instantiate(*first, Vec3{6, 0, 0}, Quat::Identity());
    h.Frame(0.02f);
    const std::vector<Vec3> before = twin->GetComponent<MeshFilter>()->GetMesh().vertices;
    first->GetComponent<BodyDenting>()->OnMeshForce({0, 0, 1}, 1.0f);
    EXPECT_GT(first->GetComponent<BodyDenting>()->lastMovedVertices(), 0);
    EXPECT_EQ(twin->GetComponent<MeshFilter>()->GetMesh().vertices, before);
}

TEST_F(BodyDentingTest, TheColliderFollowsTheDent) {
    // A wall of fine panels, standing still: its mesh collider takes the dented mesh as it is.
    GameObject* wall = h.rt().CreateObject("Wall");
    auto* filter = wall->AddComponent<MeshFilter>();
    filter->mesh = Primitives::Shell({4, 2, 2}, 40);
    wall->AddComponent<MeshCollider>();
    dent = wall->AddComponent<BodyDenting>();
    dent->impactDirManipulator = 1.0f;
    h.Frame(0.02f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, -5}, Vec3::Forward(), hit, 10));
    EXPECT_NEAR(hit.point.z, -1.0f, 1e-3f);
    // A truck's hit on the front face, through the collision handler.
    dent->OnCollisionEnter(Hit({0, 0, 60}, {0, 0, -1}, {0, 0, 1}));
    h.Frame(0.02f);  // the new shape is in before the next step
    ASSERT_TRUE(Physics::Raycast({0, 0, -5}, Vec3::Forward(), hit, 10));
    EXPECT_GT(hit.point.z, -0.2f) << "the ray goes into the dent";
    ASSERT_TRUE(Physics::Raycast({1.5f, 0, -5}, Vec3::Forward(), hit, 10));
    EXPECT_NEAR(hit.point.z, -1.0f, 1e-3f) << "away from the dent the wall is as it was";
}

}  // namespace
}  // namespace hh
