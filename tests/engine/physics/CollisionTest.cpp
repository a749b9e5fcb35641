// Collision records for known impacts, resting contacts, kinematic bodies, rigid body settings and mesh
// colliders.
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <functional>
#include <limits>

#include "engine/core/Log.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Primitives.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace hh::test {
namespace {

using CollisionTest = PhysicsScene;

GameObject* Ball(PhysicsScene&, GameObject* o, float radius) {
    o->AddComponent<SphereCollider>()->radius = radius;
    return o;
}

TEST_F(CollisionTest, DroppedBallReportsImpactVelocityAndUpwardNormal) {
    GameObject* ground = Ground();
    auto* groundLog = ground->AddComponent<ContactLog>();
    GameObject* ball = Object("Ball", {0, 0.25f + 1.25f, 0});
    Ball(*this, ball, 0.25f);
    Body(ball, 2.0f);
    auto* ballLog = ball->AddComponent<ContactLog>();
    Step(60);

    ASSERT_EQ(ballLog->collisions.size(), 1u);
    const Collision& c = ballLog->collisions[0];
    const float impact = std::sqrt(2 * 9.81f * 1.25f);  // 4.95 m/s after falling 1.25 m
    EXPECT_EQ(c.gameObject, ground);
    EXPECT_EQ(c.rigidbody, nullptr);
    EXPECT_NEAR(c.relativeVelocity.y, impact, 0.25f);  // the ground comes up at the ball
    EXPECT_NEAR(c.relativeVelocity.x, 0, 1e-4f);
    EXPECT_NEAR(c.relativeVelocity.z, 0, 1e-4f);
    ASSERT_GE(c.contactCount(), 1);
    EXPECT_NEAR(c.contacts[0].normal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(c.contacts[0].point.y, 0.0f, 0.05f);
    EXPECT_EQ(c.contacts[0].otherCollider, ground->GetComponent<Collider>());
    EXPECT_GT(c.impulse.y, 0.0f);

    // The ground's record is the same contact seen from the other side.
    ASSERT_EQ(groundLog->collisions.size(), 1u);
    const Collision& g = groundLog->collisions[0];
    EXPECT_EQ(g.gameObject, ball);
    EXPECT_EQ(g.rigidbody, ball->GetComponent<Rigidbody>());
    EXPECT_NEAR(g.relativeVelocity.y, -c.relativeVelocity.y, 1e-5f);
    EXPECT_NEAR(g.contacts[0].normal.y, -1.0f, 1e-3f);

    // Resting afterwards: one enter, stays every step, no flicker of exits.
    EXPECT_EQ(ballLog->Count("CEnter Ground"), 1);
    EXPECT_EQ(ballLog->Count("CExit Ground"), 0);
    EXPECT_GT(ballLog->Count("CStay Ground"), 20);
    EXPECT_NEAR(ball->transform().position().y, 0.25f, 0.02f);
}

TEST_F(CollisionTest, HeadOnRecordCarriesTheClosingVelocity) {
    GameObject* a = Object("A", {-2, 0, 0});
    Box(a, {1, 1, 1});
    Rigidbody* ra = Body(a);
    ra->useGravity = false;
    ra->SetVelocity({3, 0, 0});
    GameObject* b = Object("B", {2, 0, 0});
    Box(b, {1, 1, 1});
    Rigidbody* rbB = Body(b);
    rbB->useGravity = false;
    rbB->SetVelocity({-1, 0, 0});
    auto* logA = a->AddComponent<ContactLog>();
    auto* logB = b->AddComponent<ContactLog>();
    Step(60);
    ASSERT_GE(logA->collisions.size(), 1u);
    const Collision& c = logA->collisions[0];
    EXPECT_NEAR(c.relativeVelocity.x, -4.0f, 1e-3f);
    EXPECT_NEAR(c.contacts[0].normal.x, -1.0f, 1e-3f);  // away from B, into A
    ASSERT_GE(logB->collisions.size(), 1u);
    EXPECT_NEAR(logB->collisions[0].relativeVelocity.x, 4.0f, 1e-3f);
    EXPECT_NEAR(logB->collisions[0].contacts[0].normal.x, 1.0f, 1e-3f);
    // Momentum is kept: they move together or apart at the mean velocity.
    EXPECT_NEAR((ra->velocity() + rbB->velocity()).x, 2.0f, 0.05f);
}

TEST_F(CollisionTest, KinematicBodyStaysPutUnderForcesAndImpacts) {
    GameObject* post = Object("Post", {0, 1, 0});
    Box(post, {1, 2, 1});
    Rigidbody* rb = Body(post, 5.0f);
    rb->isKinematic = true;
    GameObject* ball = Object("Ball", {-4, 1, 0});
    Ball(*this, ball, 0.3f);
    Rigidbody* ballBody = Body(ball, 50.0f);
    ballBody->useGravity = false;
    ballBody->SetVelocity({10, 0, 0});
    Step(1);
    rb->AddForce({1e6f, 1e6f, 0});
    rb->AddForce({100, 0, 0}, ForceMode::VelocityChange);
    rb->AddTorque({0, 1e5f, 0});
    rb->SetVelocity({5, 5, 5});
    Step(60);
    EXPECT_EQ(post->transform().position(), Vec3(0, 1, 0));
    EXPECT_EQ(post->transform().rotation(), Quat::Identity());
    EXPECT_LT(ballBody->velocity().x, 0.0f);  // the ball bounced back off it
}

TEST_F(CollisionTest, KinematicBodyMovedByItsTransformPushesDynamicBodies) {
    Ground();
    GameObject* crate = Object("Crate", {0, 0.5f, 0});
    Box(crate, {1, 1, 1});
    Body(crate, 10.0f);
    GameObject* plough = Object("Plough", {-2, 0.6f, 0});
    Box(plough, {1, 1.2f, 3});
    Body(plough)->isKinematic = true;
    Step(10);
    for (int i = 0; i < 100; ++i) {  // 2 m/s for 2 s
        plough->transform().Translate({2 * kStep, 0, 0}, Space::World);
        Step();
    }
    EXPECT_NEAR(plough->transform().position().x, 2.0f, 1e-4f);
    EXPECT_GT(crate->transform().position().x, 2.9f);  // kept ahead of the plough's front face
    EXPECT_NEAR(plough->GetComponent<Rigidbody>()->velocity().x, 2.0f, 1e-3f);
}

// A kinematic body that keeps still is not posed again before each step; one synced elsewhere in between
// and put back where it stood must still be found where it stands.
TEST_F(CollisionTest, AStillKinematicBodyIsFoundWhereItsTransformIs) {
    GameObject* gate = Object("Gate", {0, 0, 5});
    Box(gate, {2, 2, 1});
    Body(gate)->isKinematic = true;
    auto distance = [] {
        RaycastHit hit;
        return Physics::Raycast({0, 0, 0}, Vec3::Forward(), hit, 50) ? hit.distance : -1.0f;
    };
    Step(5);
    EXPECT_NEAR(distance(), 4.5f, 1e-3f);
    gate->transform().SetLocalPosition({0, 0, 9});
    Physics::SyncTransforms();
    EXPECT_NEAR(distance(), 8.5f, 1e-3f);
    gate->transform().SetLocalPosition({0, 0, 5});
    Step(1);
    EXPECT_NEAR(distance(), 4.5f, 1e-3f);
    Step(5);
    EXPECT_NEAR(distance(), 4.5f, 1e-3f);
}

TEST_F(CollisionTest, SwitchingKinematicStopsAndReleasesTheBody) {
    GameObject* crate = Object("Crate", {0, 10, 0});
    Box(crate, {1, 1, 1});
    Rigidbody* rb = Body(crate);
    Step(20);
    rb->isKinematic = true;  // what the crane does to the truck
    Step(1);
    float held = crate->transform().position().y;
    Step(30);
    EXPECT_EQ(crate->transform().position().y, held);
    EXPECT_EQ(rb->velocity(), Vec3());
    rb->isKinematic = false;
    Step(10);
    EXPECT_LT(crate->transform().position().y, held - 0.1f);
    EXPECT_LT(rb->velocity().y, -1.0f);

    // A kinematic body with only a trigger (a traffic car) is left out of Bullet's world; once it is made
    // dynamic it falls like any other.
    GameObject* car = Object("Car", {5, 10, 0});
    Box(car, {1, 1, 1}, true);
    Rigidbody* carBody = Body(car);
    carBody->isKinematic = true;
    Step(5);
    EXPECT_EQ(car->transform().position().y, 10.0f);
    carBody->isKinematic = false;
    Step(10);
    EXPECT_LT(car->transform().position().y, 9.9f);
    EXPECT_LT(carBody->velocity().y, -1.0f);
}

// A crate resting on the floor long enough sleeps in Bullet; whatever should move it still does: the floor
// taken away or lowered, a push by code, another gravity, a kinematic body moved into it, a body dropped on
// it.
TEST_F(CollisionTest, ABodyAtRestSleepsAndWhatMovesItWakesIt) {
    struct Case {
        const char* what;
        std::function<void(GameObject& floor, Rigidbody& crate)> act;
        std::function<bool(Vec3 before, Vec3 after)> moved;
    };
    const auto fell = [](Vec3 before, Vec3 after) { return after.y < before.y - 0.1f; };
    const Case cases[] = {
        {"the floor switched off", [](GameObject& floor, Rigidbody&) { floor.SetActive(false); }, fell},
        {"the floor lowered",
         [](GameObject& floor, Rigidbody&) {
             floor.transform().SetLocalPosition(floor.transform().localPosition() - Vec3{0, 2, 0});
         },
         fell},
        {"a push by code",
         [](GameObject&, Rigidbody& crate) {
             crate.SetVelocity({3, 0, 0});
         },
         [](Vec3 before, Vec3 after) { return after.x > before.x + 0.5f; }},
        {"gravity turned upward",
         [this](GameObject&, Rigidbody&) {
             world->SetGravity({0, 9.81f, 0});
         },
         [](Vec3 before, Vec3 after) { return after.y > before.y + 0.5f; }},
        {"a kinematic paddle moved into it",
         [this](GameObject&, Rigidbody&) {
             GameObject* paddle = Object("Paddle", {-2, 0.5f, 0});
             Box(paddle, {1, 1, 1});
             Body(paddle)->isKinematic = true;
             for (int i = 0; i < 40; ++i) {
                 paddle->transform().Translate({0.05f, 0, 0}, Space::World);
                 Step();
             }
         },
         [](Vec3 before, Vec3 after) { return after.x > before.x + 0.2f; }},
        {"a ball dropped on its edge",
         [this](GameObject&, Rigidbody&) {
             GameObject* ball = Object("Ball", {0.45f, 3, 0});
             ball->AddComponent<SphereCollider>()->radius = 0.3f;
             Body(ball, 20.0f);
         },
         [](Vec3 before, Vec3 after) { return Vec3::Distance(before, after) > 0.02f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world->SetGravity({0, -9.81f, 0});
        GameObject* floor = Ground();
        GameObject* crate = Object("Crate", {0, 0.5f, 0});
        Box(crate, {1, 1, 1});
        Rigidbody* body = Body(crate);
        Step(200);  // four seconds at rest
        const Vec3 resting = crate->transform().position();
        EXPECT_NEAR(resting.y, 0.5f, 0.05f);
        c.act(*floor, *body);
        Step(60);
        EXPECT_TRUE(c.moved(resting, crate->transform().position()))
            << "from " << resting.y << " to " << crate->transform().position().y;
        for (const char* name : {"Ground", "Crate", "Paddle", "Ball"})
            if (GameObject* o = rt().Find(name)) rt().Destroy(o);
        Step();
    }
}

TEST_F(CollisionTest, FreezingRotationKeepsTorqueFromTurningTheBody) {
    for (bool frozen : {false, true}) {
        GameObject* o = Object(frozen ? "Frozen" : "Free", {0, 5, 0});
        Box(o, {1, 1, 1});
        Rigidbody* rb = Body(o);
        rb->useGravity = false;
        rb->freezeRotation = frozen;
        Step(1);
        rb->AddTorque({0, 20, 0}, ForceMode::Impulse);
        Step(10);
        float turned = Quat::Angle(Quat::Identity(), o->transform().rotation());
        if (frozen)
            EXPECT_NEAR(turned, 0.0f, 1e-3f);
        else
            EXPECT_GT(turned, 10.0f);
        rt().Destroy(o);
        Step(1);
    }
}

TEST_F(CollisionTest, CodeMovingADynamicBodyTeleportsIt) {
    Ground();
    GameObject* truck = Object("Truck", {0, 0.5f, 0});
    Box(truck, {1, 1, 1});
    Rigidbody* rb = Body(truck);
    Step(20);
    rb->SetVelocity({3, 0, 0});
    truck->transform().SetPosition({20, 0.5f, 5});  // to the checkpoint marker
    Step(1);
    EXPECT_NEAR(truck->transform().position().z, 5.0f, 1e-4f);
    EXPECT_NEAR(truck->transform().position().x, 20.06f, 0.02f);  // moved on from there at its velocity
}

// Two triangles making a square at height `y`, 20 m across.
std::shared_ptr<Mesh> Square(float y) {
    auto m = std::make_shared<Mesh>();
    m->vertices = {{-10, y, -10}, {-10, y, 10}, {10, y, 10}, {10, y, -10}};
    m->triangles = {0, 1, 2, 0, 2, 3};
    m->RecalculateNormals();
    m->RecalculateBounds();
    return m;
}

TEST_F(CollisionTest, MeshColliderFollowsItsMesh) {
    GameObject* road = Object("Road", {0, 0, 0});
    auto* filter = road->AddComponent<MeshFilter>();
    filter->mesh = Square(0);
    auto* collider = road->AddComponent<MeshCollider>();
    EXPECT_EQ(collider->sharedMesh, filter->mesh);  // taken from the filter

    GameObject* ball = Object("Ball", {0, 2, 0});
    Ball(*this, ball, 0.25f);
    Body(ball);
    Step(100);
    EXPECT_NEAR(ball->transform().position().y, 0.25f, 0.02f);

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({3, 5, 3}, Vec3::Down(), hit, 10));
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
    // A new mesh takes effect at the next step.
    collider->sharedMesh = Square(1);
    Step(1);
    ASSERT_TRUE(Physics::Raycast({3, 5, 3}, Vec3::Down(), hit, 10));
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-4f);
    // So does writing the mesh's vertices (a dent).
    auto& verts = collider->sharedMesh->vertices;
    for (auto& v : verts) v.y = 0.5f;
    collider->sharedMesh->MarkChanged();
    Step(1);
    ASSERT_TRUE(Physics::Raycast({3, 5, 3}, Vec3::Down(), hit, 10));
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-4f);
}

TEST_F(CollisionTest, MeshColliderRemovedAndAddedAgainInOneFrame) {
    GameObject* car = Object("Car", {0, 0, 0});
    car->AddComponent<MeshFilter>()->mesh = Square(0);
    auto* first = car->AddComponent<MeshCollider>();
    Step(1);
    car->GetComponent<MeshFilter>()->mesh->vertices[0].y = -2;  // dented
    rt().Destroy(first);
    car->AddComponent<MeshCollider>();
    Step(2);
    EXPECT_EQ(car->GetComponents<MeshCollider>().size(), 1u);
    EXPECT_EQ(world->ColliderCount(), 1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-9.5f, 5, -9.5f}, Vec3::Down(), hit, 10));
    EXPECT_LT(hit.point.y, -1.0f);
}

TEST_F(CollisionTest, ConcaveMeshOnABodyCollidesAsItsHull) {
    Ground();
    GameObject* crate = Object("Crate", {0, 3, 0});
    auto m = std::make_shared<Mesh>();
    m->vertices = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, 0.5f}, {-0.5f, -0.5f, 0.5f},
                   {-0.5f, 0.5f, -0.5f},  {0.5f, 0.5f, -0.5f},  {0.5f, 0.5f, 0.5f},  {-0.5f, 0.5f, 0.5f}};
    m->triangles = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6};
    crate->AddComponent<MeshCollider>()->sharedMesh = m;
    Body(crate);
    LogCapture log;
    Step(100);
    EXPECT_EQ(log.Count("collides as its convex hull"), 1u);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.03f);
}

// Colliders that did not move are skipped by the sync; each of these changes must still reach Bullet by the
// next step.
TEST_F(CollisionTest, ChangedCollidersReachTheWorldAtTheNextStep) {
    GameObject* yard = Object("Yard", {0, 0, 0});
    GameObject* wall = Object("Wall", {0, 0, 5}, yard);
    BoxCollider* box = Box(wall, {4, 4, 1});
    GameObject* cart = Object("Cart", {20, 0, 0});
    BoxCollider* bed = Box(cart, {2, 2, 2});
    Rigidbody* body = Body(cart);
    body->isKinematic = true;
    Step(1);
    auto distance = [](Vec3 from) {
        RaycastHit hit;
        return Physics::Raycast(from, Vec3::Forward(), hit, 50) ? hit.distance : -1.0f;
    };
    ASSERT_NEAR(distance({0, 0, 0}), 4.5f, 1e-3f);

    yard->transform().SetLocalPosition(yard->transform().localPosition() + Vec3{0, 0, 2});  // the parent's
    Step(1);
    EXPECT_NEAR(distance({0, 0, 0}), 6.5f, 1e-3f) << "moved with its parent";
    box->center = {0, 0, 1};
    Step(1);
    EXPECT_NEAR(distance({0, 0, 0}), 7.5f, 1e-3f) << "a new centre";
    box->center = {0, 0, 3};
    Physics::SyncTransforms();  // placed with that centre for a query, between two steps
    box->center = {0, 0, 1};
    Step(1);
    EXPECT_NEAR(distance({0, 0, 0}), 7.5f, 1e-3f) << "the centre seen by a query and put back";
    yard->transform().SetLocalScale({1, 1, 2});  // the wall's depth and offset double
    Step(1);
    EXPECT_NEAR(distance({0, 0, 0}), 2.0f + 2 * (5.0f + 1.0f) - 1.0f, 1e-3f) << "a new scale";

    // A collider on a body that can no longer be built leaves its compound, and comes back once it can.
    LogCapture log;
    EXPECT_NEAR(distance({20, 0, -10}), 9.0f, 1e-3f);
    bed->size = {2, 0, 2};
    Step(2);
    EXPECT_EQ(log.Count("BoxCollider on 'Cart'"), 1u);
    EXPECT_LT(distance({20, 0, -10}), 0.0f);
    bed->size = {2, 2, 4};
    Step(1);
    EXPECT_NEAR(distance({20, 0, -10}), 8.0f, 1e-3f);
}

// The sync notices a changed shape by comparing the fields it was built from: every field of every shape
// must reach the world by the next step. A ray along +z from the origin meets each shape, placed at z = 5.
TEST_F(CollisionTest, EveryShapeFieldReachesTheWorld) {
    struct Case {
        const char* change;
        std::function<Collider*(GameObject*)> make;
        std::function<void(Collider&)> edit;
        float before, after;
    };
    auto sphere = [](GameObject* o) {
        auto* s = o->AddComponent<SphereCollider>();
        s->radius = 1.0f;
        return s;
    };
    auto box = [](GameObject* o) {
        auto* b = o->AddComponent<BoxCollider>();
        b->size = {2, 2, 2};
        return b;
    };
    auto capsule = [](GameObject* o) {  // upright: the ray meets its side
        auto* c = o->AddComponent<CapsuleCollider>();
        c->radius = 0.5f;
        c->height = 4.0f;
        return c;
    };
    auto lying = [&](GameObject* o) {  // along the ray: it meets the cap
        auto* c = static_cast<CapsuleCollider*>(capsule(o));
        c->direction = 2;
        return c;
    };
    const std::vector<Case> cases = {
        {"sphere radius", sphere, [](Collider& c) { static_cast<SphereCollider&>(c).radius = 2.0f; }, 4, 3},
        {"sphere center", sphere,
         [](Collider& c) {
             static_cast<SphereCollider&>(c).center = {0, 0, 1};
         },
         4, 5},
        {"box size", box,
         [](Collider& c) {
             static_cast<BoxCollider&>(c).size = {2, 2, 4};
         },
         4, 3},
        {"capsule radius", capsule, [](Collider& c) { static_cast<CapsuleCollider&>(c).radius = 1.0f; }, 4.5f,
         4},
        {"capsule height", lying, [](Collider& c) { static_cast<CapsuleCollider&>(c).height = 6.0f; }, 3, 2},
        {"capsule direction", capsule, [](Collider& c) { static_cast<CapsuleCollider&>(c).direction = 2; },
         4.5f, 3},
        {"capsule center", capsule,
         [](Collider& c) {
             static_cast<CapsuleCollider&>(c).center = {0, 0, -1};
         },
         4.5f, 3.5f},
    };
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.change);
        // Each shape far to the side of the last, so that every ray sees only its own.
        const float x = 10.0f * static_cast<float>(n++);
        Collider* col = k.make(Object(k.change, {x, 0, 5}));
        Step(1);
        auto distance = [&] {
            RaycastHit hit;
            return Physics::Raycast({x, 0, 0}, Vec3::Forward(), hit, 50) ? hit.distance : -1.0f;
        };
        EXPECT_NEAR(distance(), k.before, 5e-3f);
        k.edit(*col);
        Step(1);
        EXPECT_NEAR(distance(), k.after, 5e-3f);
    }
}

// How far the hull reaches along each of the 26 directions of a cube's faces, edges and corners.
std::vector<float> HullReach(MeshCollider& collider) {
    auto shape = collider.BuildHull({1, 1, 1});
    auto* hull = static_cast<btConvexHullShape*>(shape.get());
    std::vector<float> reach;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            for (int z = -1; z <= 1; ++z) {
                if (!x && !y && !z) continue;
                const btVector3 d = btVector3(float(x), float(y), float(z)).normalized();
                reach.push_back(hull->localGetSupportingVertexWithoutMargin(d).dot(d));
            }
    return reach;
}

std::vector<float> MeshReach(const Mesh& m) {
    std::vector<float> reach;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            for (int z = -1; z <= 1; ++z) {
                if (!x && !y && !z) continue;
                const Vec3 d = Vec3(float(x), float(y), float(z)).Normalized();
                float best = -std::numeric_limits<float>::infinity();
                for (const Vec3& v : m.vertices) best = std::max(best, Vec3::Dot(v, d));
                reach.push_back(best);
            }
    return reach;
}

// A dent pushes the vertices within 0.5 m of a point in toward the middle; returns them in ascending order.
std::vector<uint32_t> Dent(Mesh& m, Vec3 at, float depth) {
    std::vector<uint32_t> moved;
    for (uint32_t i = 0; i < m.vertices.size(); ++i) {
        const float d2 = (m.vertices[i] - at).SqrMagnitude();
        if (d2 >= 0.25f) continue;
        m.vertices[i] = m.vertices[i] - m.vertices[i].Normalized() * (depth * (1.0f - d2 / 0.25f));
        moved.push_back(i);
    }
    m.RecalculateBounds();
    return moved;
}

TEST_F(CollisionTest, ABigHullFollowsItsDentsFromTheMovedVerticesAlone) {
    GameObject* cab = Object("Cab", {0, 0, 0});
    Body(cab)->isKinematic = true;
    auto* filter = cab->AddComponent<MeshFilter>();
    filter->mesh = Primitives::Shell({2.3f, 1.8f, 2.0f}, 40, 0.12f);
    auto* collider = cab->AddComponent<MeshCollider>();
    collider->convex = true;
    Step(1);
    Mesh& m = *filter->mesh;
    ASSERT_GT(m.vertices.size(), 5000u);

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({1.0f, 0.8f, -5}, Vec3::Forward(), hit, 10));
    const float before = hit.point.z;
    EXPECT_NEAR(before, -1.0f, 0.05f);
    // A corner, an edge and the corner again: after each, the hull brought up to date from the moved
    // vertices reaches exactly as far as the mesh does, as a hull made afresh from every vertex.
    const Vec3 dents[] = {{1.15f, 0.9f, -1.0f}, {0.0f, 0.9f, -1.0f}, {1.0f, 0.7f, -0.9f}};
    for (Vec3 at : dents) {
        const uint64_t version = m.version;
        const std::vector<uint32_t> moved = Dent(m, at, 0.3f);
        ASSERT_FALSE(moved.empty());
        collider->RebuildFromMesh(moved, version);
        const std::vector<float> incremental = HullReach(*collider);
        const std::vector<float> exact = MeshReach(m);
        ASSERT_EQ(incremental.size(), exact.size());
        for (size_t k = 0; k < exact.size(); ++k) EXPECT_NEAR(incremental[k], exact[k], 1e-5f) << k;
        collider->RebuildFromMesh();
        EXPECT_EQ(HullReach(*collider), incremental);
    }
    Step(1);  // the world takes the new shape before the step
    ASSERT_TRUE(Physics::Raycast({1.0f, 0.8f, -5}, Vec3::Forward(), hit, 10));
    EXPECT_GT(hit.point.z, before + 0.1f) << "the crushed corner lets the ray in further";
}

TEST_F(CollisionTest, ACopyCollidesWithItsOwnMesh) {
    GameObject* crate = Object("Crate", {0, 0, 0});
    auto* filter = crate->AddComponent<MeshFilter>();
    MeshPart shell;
    shell.primitive = PrimitiveType::Shell;
    shell.segments = 8;
    filter->shape = {shell};
    crate->AddComponent<MeshCollider>();
    GameObject* copy = rt().Instantiate(*crate, Vec3{5, 0, 0}, Quat::Identity());
    Step(1);
    auto* copied = copy->GetComponent<MeshCollider>();
    EXPECT_EQ(copied->sharedMesh, copy->GetComponent<MeshFilter>()->mesh);
    EXPECT_NE(copied->sharedMesh, filter->mesh);
}

TEST_F(CollisionTest, BadShapesAndMassAreReportedOnce) {
    LogCapture log;
    GameObject* flat = Object("Flat", {0, 0, 0});
    Box(flat, {0, 1, 1});
    GameObject* empty = Object("Empty", {5, 0, 0});
    empty->AddComponent<MeshCollider>();
    GameObject* feather = Object("Feather", {10, 0, 0});
    Box(feather, {1, 1, 1});
    Body(feather, 0.0f);
    Step(5);
    EXPECT_EQ(log.Count("BoxCollider on 'Flat'"), 1u);
    EXPECT_EQ(log.Count("MeshCollider on 'Empty': there is no mesh"), 1u);
    EXPECT_EQ(log.Count("Rigidbody on 'Feather': mass 0"), 1u);
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, Vec3::Down(), 10));
}

}  // namespace
}  // namespace hh::test
