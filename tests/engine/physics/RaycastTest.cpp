// Ray casts: the nearest hit with its point, normal and object, misses past the length, rays from inside a
// shape, triggers, layers, bodies with child colliders, and every hit along a ray.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/physics/RayProbe.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace hh::test {
namespace {

class RaycastTest : public PhysicsScene {
  protected:
    // Two 1 m boxes on the +z axis, at z = 5 and z = 10.
    void SetUp() override {
        near = Object("Near", {0, 0, 5});
        Box(near, {1, 1, 1});
        far = Object("Far", {0, 0, 10});
        Box(far, {1, 1, 1});
    }
    GameObject* near = nullptr;
    GameObject* far = nullptr;
};

TEST_F(RaycastTest, NearestHitWithinLength) {
    struct Case {
        Vec3 origin;
        Vec3 direction;
        float length;
        const char* expected;  // nullptr: no hit
        float distance;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}, 20, "Near", 4.5f},
        {{0, 0, 0}, {0, 0, 3}, 20, "Near", 4.5f},  // the direction need not be unit
        {{0, 0, 0}, {0, 0, 1}, 4.4f, nullptr, 0},  // stops short of the first face
        {{0, 0, 0}, {0, 0, 1}, 4.6f, "Near", 4.5f},
        {{0, 0, 7}, {0, 0, 1}, 8, "Far", 2.5f},
        {{0, 0, 7}, {0, 0, -1}, 8, "Near", 1.5f},
        {{0, 2, 0}, {0, 0, 1}, 20, nullptr, 0},  // passes over both
        {{0, 0, 0}, {0, 0, 0}, 20, nullptr, 0},  // no direction
        {{0, 0, 0}, {0, 0, 1}, -1, nullptr, 0},
    };
    Step(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "from " << c.origin << " along " << c.direction << " for " << c.length);
        RaycastHit hit;
        bool got = Physics::Raycast(c.origin, c.direction, hit, c.length);
        ASSERT_EQ(got, c.expected != nullptr);
        if (!got) continue;
        EXPECT_EQ(hit.gameObject()->name, c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        Vec3 d = c.direction.Normalized();
        EXPECT_NEAR(Vec3::Distance(hit.point, c.origin + d * c.distance), 0.0f, 1e-3f);
        EXPECT_NEAR(Vec3::Dot(hit.normal, d), -1.0f, 1e-4f);  // faces the ray
    }
}

TEST_F(RaycastTest, RayFromInsideAShapeSeesOnlyWhatLiesBeyond) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 5}, Vec3::Forward(), hit, 20));  // objects made this frame count
    EXPECT_EQ(hit.gameObject(), far);
    // A traffic car's look-ahead starts inside its own box.
    GameObject* car = Object("Car", {0, 0, -3});
    Box(car, {2, 1.5f, 4});
    Body(car)->isKinematic = true;
    ASSERT_TRUE(Physics::Raycast({0, 0.25f, -3}, Vec3::Forward(), hit, 8));
    EXPECT_EQ(hit.gameObject(), near);
}

TEST_F(RaycastTest, TriggersAndLayersAreFilteredAsAsked) {
    GameObject* signal = Object("Signal", {0, 0, 2});
    Box(signal, {2, 2, 1}, true);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({}, Vec3::Forward(), hit, 20));
    EXPECT_EQ(hit.gameObject(), near);
    ASSERT_TRUE(Physics::Raycast({}, Vec3::Forward(), hit, 20, Physics::kDefaultRaycastLayers,
                                 QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.gameObject(), signal);

    near->layer = Physics::kIgnoreRaycastLayer;
    ASSERT_TRUE(Physics::Raycast({}, Vec3::Forward(), hit, 20));
    EXPECT_EQ(hit.gameObject(), far);
    ASSERT_TRUE(Physics::Raycast({}, Vec3::Forward(), hit, 20, 1 << Physics::kIgnoreRaycastLayer));
    EXPECT_EQ(hit.gameObject(), near);
}

TEST_F(RaycastTest, HitOnABodyNamesTheChildColliderAndTheBody) {
    GameObject* truck = Object("Truck", {5, 0, 0});
    Rigidbody* rb = Body(truck);
    rb->isKinematic = true;
    GameObject* cab = Object("Cab", {0, 0, 1}, truck);
    Box(cab, {1, 1, 1});
    GameObject* bed = Object("Bed", {0, 0, -1}, truck);
    Box(bed, {1, 1, 1});
    Step(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({5, 5, -1}, Vec3::Down(), hit, 10));
    EXPECT_EQ(hit.gameObject(), bed);
    EXPECT_EQ(hit.rigidbody, rb);
    EXPECT_EQ(hit.transform(), &truck->transform());
    ASSERT_TRUE(Physics::Raycast({5, 5, 1}, Vec3::Down(), hit, 10));
    EXPECT_EQ(hit.gameObject(), cab);

    auto all = Physics::RaycastAll({5, 0, -5}, Vec3::Forward(), 20);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].gameObject(), bed);
    EXPECT_EQ(all[1].gameObject(), cab);
}

TEST_F(RaycastTest, RaycastAllListsEveryHitNearestFirstWithinLength) {
    auto all = Physics::RaycastAll({0, 0, 20}, Vec3::Back(), 30);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].gameObject(), far);
    EXPECT_NEAR(all[0].distance, 9.5f, 1e-3f);
    EXPECT_EQ(all[1].gameObject(), near);
    EXPECT_EQ(Physics::RaycastAll({0, 0, 20}, Vec3::Back(), 12).size(), 1u);
    EXPECT_TRUE(Physics::RaycastAll({0, 0, 20}, Vec3::Back(), 5).empty());
}

TEST_F(RaycastTest, RaysFollowMovedAndRemovedObjects) {
    Step(1);
    near->transform().SetPosition({0, 0, 3});
    RaycastHit hit;
    // A static object moved by code is seen where it is after the next step (or a sync).
    Physics::SyncTransforms();
    ASSERT_TRUE(Physics::Raycast({}, Vec3::Forward(), hit, 20));
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
    near->SetActive(false);
    ASSERT_TRUE(Physics::Raycast({}, Vec3::Forward(), hit, 20));
    EXPECT_EQ(hit.gameObject(), far);
}

// A probe skips Bullet only where nothing solid can be on the ray: along a drive through statics, a falling
// ball, a wall moved by code (and then left still), statics added and removed, a trigger and an ignored
// layer, every probed cast must give what a plain cast gives.
TEST_F(RaycastTest, AProbedRayAnswersAsAPlainOne) {
    for (int i = 0; i < 40; ++i) {  // posts on both sides of the road, some across it
        GameObject* post = Object("Post" + std::to_string(i), {(i % 5 - 2) * 1.5f, 0.5f, 12.0f + 3.0f * i});
        Box(post, {0.4f, 1, 0.4f});
    }
    GameObject* ball = Object("Ball", {0, 6, 36});  // falls through the rays as the car passes
    ball->AddComponent<SphereCollider>()->radius = 0.5f;
    Body(ball);
    GameObject* wall = Object("Wall", {6, 0.5f, 50});  // slides onto the road, then stays
    Box(wall, {4, 1, 0.5f});
    GameObject* gate = Object("Gate", {0, 0.5f, 90});
    Box(gate, {6, 1, 0.3f}, true);  // a trigger: no ray sees it
    GameObject* hidden = Object("Hidden", {0, 0.5f, 100});
    Box(hidden, {6, 1, 0.3f});
    hidden->layer = Physics::kIgnoreRaycastLayer;
    Step(1);

    RayProbe probe;
    std::vector<GameObject*> crates;
    int hits = 0, wallHits = 0, crateHits = 0;
    for (int frame = 0; frame < 760; ++frame) {
        const float z = 0.2f * static_cast<float>(frame % 380);  // two laps: the second after the wall rests
        if (frame >= 150 && frame <= 210)
            wall->transform().SetLocalPosition({6.0f - 0.1f * (frame - 150),
                                                wall->transform().localPosition().y,
                                                wall->transform().localPosition().z});
        if (frame == 300) Box(Object("Late", {0, 0.5f, 75}), {2, 1, 0.3f});
        if (frame == 500) near->SetActive(false);
        // Moving bodies coming and going between steps: a crate put on the road, more of them than are
        // looked at one by one, then all of them gone again.
        if (frame == 430) {
            GameObject* crate = Object("Crate", {0.6f, 0.5f, 22});
            Box(crate, {0.5f, 0.5f, 0.5f});
            Body(crate)->isKinematic = true;
            crates.push_back(crate);
        }
        if (frame == 470)
            for (int i = 0; i < 40; ++i) {
                GameObject* crate = Object("Crate" + std::to_string(i), {-0.6f, 0.5f, 20.0f + 1.5f * i});
                Box(crate, {0.3f, 0.3f, 0.3f});
                Body(crate)->isKinematic = true;
                crates.push_back(crate);
            }
        if (frame == 650)
            for (GameObject* crate : crates) h.rt().Destroy(crate);
        if (frame % 3 == 0) Step(1);
        for (float x : {-0.6f, 0.0f, 0.6f}) {
            SCOPED_TRACE(testing::Message() << "frame " << frame << " ray at x " << x);
            const Vec3 from{x, 0.5f, z};
            RaycastHit plain, probed;
            const bool a = Physics::Raycast(from, Vec3::Forward(), plain, 8.0f);
            const bool b = Physics::Raycast(probe, from, Vec3::Forward(), probed, 8.0f);
            ASSERT_EQ(a, b);
            if (!a) continue;
            ++hits;
            if (plain.gameObject() == wall) ++wallHits;
            if (plain.gameObject()->name.starts_with("Crate")) ++crateHits;
            EXPECT_EQ(plain.collider, probed.collider);
            EXPECT_FLOAT_EQ(plain.distance, probed.distance);
        }
    }
    EXPECT_GT(wallHits, 20) << "the wall was met, moving and at rest";
    EXPECT_GT(crateHits, 20) << "the crates were met";

    // A car standing still keeps its zone: what comes onto its ray must still be seen. A ball falls through
    // the ray, then a wall slides onto it and stays there long enough to count as resting.
    const Vec3 from{0, 0.5f, 200};
    GameObject* drop = Object("Drop", {0, 4, 204});
    drop->AddComponent<SphereCollider>()->radius = 0.3f;
    Body(drop);
    GameObject* door = Object("Door", {6, 0.5f, 206});
    Box(door, {4, 1, 0.5f});
    Step(1);
    std::vector<std::string> seen;
    for (int frame = 0; frame < 600; ++frame) {
        if (frame >= 200 && frame <= 260)
            door->transform().SetLocalPosition({6.0f - 0.1f * (frame - 200),
                                                door->transform().localPosition().y,
                                                door->transform().localPosition().z});
        if (frame % 3 == 0) Step(1);
        RaycastHit plain, probed;
        const bool a = Physics::Raycast(from, Vec3::Forward(), plain, 8.0f);
        const bool b = Physics::Raycast(probe, from, Vec3::Forward(), probed, 8.0f);
        ASSERT_EQ(a, b) << "standing, frame " << frame;
        const std::string what = a ? plain.gameObject()->name : "-";
        if (seen.empty() || seen.back() != what) seen.push_back(what);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"-", "Drop", "-", "Door"}));
    EXPECT_GT(hits, 200) << "the drive met things";
}

// A traffic car's look-ahead starts inside its own shell, a rounded solid on a kinematic body on the layer
// those rays ignore: the shell is passed by without reaching Bullet, while a ball on the road ahead is still
// seen, and the shell is seen again (as a plain cast sees it) once it leaves that layer.
TEST_F(RaycastTest, AProbePassesByBodiesOnLayersItsRaysIgnore) {
    GameObject* car = Object("Car", {0, 0.5f, 20});
    car->AddComponent<SphereCollider>()->radius = 1.5f;
    Body(car)->isKinematic = true;
    car->layer = Physics::kIgnoreRaycastLayer;
    GameObject* ball = Object("Ball", {0, 0.5f, 40});
    ball->AddComponent<SphereCollider>()->radius = 0.5f;
    Body(ball)->isKinematic = true;
    Step(1);
    int throughBullet = 0;
    world->SetTaps({.beforeStep = nullptr, .ray = [&](Vec3, Vec3) { ++throughBullet; }});

    RayProbe probe;
    std::vector<std::string> seen;
    int castsWhileClear = 0;  // probed casts that reached Bullet with only the car's shell near
    for (int frame = 0; frame < 240; ++frame) {
        const float z = 20.0f + 0.1f * static_cast<float>(frame);
        car->transform().SetLocalPosition(
            {car->transform().localPosition().x, car->transform().localPosition().y, z});
        if (frame == 200) car->layer = 0;
        if (frame % 3 == 0) Step(1);
        const int before = throughBullet;
        RaycastHit plain, probed;
        const Vec3 from{0, 0.5f, z};
        const bool a = Physics::Raycast(from, Vec3::Forward(), plain, 8.0f);
        const int plainCasts = throughBullet - before;
        const bool b = Physics::Raycast(probe, from, Vec3::Forward(), probed, 8.0f);
        ASSERT_EQ(a, b) << "frame " << frame;
        if (a) {
            EXPECT_EQ(plain.collider, probed.collider) << "frame " << frame;
        }
        if (z + 8.0f < 39.0f)
            castsWhileClear += throughBullet - before - plainCasts;  // the ball out of reach
        const std::string what = a ? plain.gameObject()->name : "-";
        if (seen.empty() || seen.back() != what) seen.push_back(what);
    }
    world->SetTaps({});
    EXPECT_EQ(castsWhileClear, 0) << "the car's own shell sent the probe to Bullet";
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), "-");
    EXPECT_NE(std::find(seen.begin(), seen.end(), "Ball"), seen.end());
}

// A body whose solids change between builds: one of its two solids goes away with its object, and the other
// then leaves the ignored layer. Each probed cast gives what a plain one gives, and the one left is seen.
TEST_F(RaycastTest, AProbeFollowsABodyWhoseSolidsChange) {
    GameObject* cart = Object("Cart", {0, 0.5f, 20});
    Body(cart)->isKinematic = true;
    GameObject* bumper = Object("Bumper", {0, 0, -1}, cart);
    Box(bumper, {1, 1, 0.2f});
    GameObject* hull = Object("Hull", {0, 0, 0}, cart);
    Box(hull, {1, 1, 1});
    hull->layer = Physics::kIgnoreRaycastLayer;
    Step(1);

    RayProbe probe;
    std::vector<std::string> seen;
    for (int frame = 0; frame < 30; ++frame) {
        if (frame == 10) rt().Destroy(bumper);
        if (frame == 20) hull->layer = 0;
        Step(1);
        RaycastHit plain, probed;
        const Vec3 from{0, 0.5f, 14};
        const bool a = Physics::Raycast(from, Vec3::Forward(), plain, 8.0f);
        const bool b = Physics::Raycast(probe, from, Vec3::Forward(), probed, 8.0f);
        ASSERT_EQ(a, b) << "frame " << frame;
        if (a) {
            EXPECT_EQ(plain.collider, probed.collider) << "frame " << frame;
        }
        const std::string what = a ? plain.gameObject()->name : "-";
        if (seen.empty() || seen.back() != what) seen.push_back(what);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Bumper", "-", "Hull"}));
}

// Between two steps Bullet's bodies move only where the game asks for it: an explicit sync, or a body's
// compound made again when one of its solids leaves (its others placed where they stand now). A probed cast
// made before and after each gives what a plain one gives.
TEST_F(RaycastTest, AProbeFollowsBodiesMovedBetweenSteps) {
    GameObject* cart = Object("Cart", {26, 0.5f, 4});
    Body(cart)->isKinematic = true;
    GameObject* front = Object("Front", {0, 0, 0}, cart);
    Box(front, {1, 1, 1});
    GameObject* back = Object("Back", {0, 0, 2}, cart);
    Box(back, {1, 1, 1});
    Step(1);

    RayProbe probe;
    auto cast = [&](const char* when) {
        SCOPED_TRACE(when);
        RaycastHit plain, probed;
        const Vec3 from{20, 0.5f, 0};
        const bool a = Physics::Raycast(from, Vec3::Forward(), plain, 8.0f);
        const bool b = Physics::Raycast(probe, from, Vec3::Forward(), probed, 8.0f);
        EXPECT_EQ(a, b);
        if (a && b) {
            EXPECT_EQ(plain.collider, probed.collider);
        }
        return a ? plain.gameObject()->name : std::string("-");
    };
    EXPECT_EQ(cast("beside the road"), "-");
    // Synced onto the road and back (Bullet's own bounds follow at the next step; the answers must agree
    // whatever they are).
    cart->transform().SetLocalPosition({20, 0.5f, 4});
    cast("moved, not synced");
    Physics::SyncTransforms();
    cast("synced onto the road");
    cart->transform().SetLocalPosition({26, 0.5f, 4});
    Physics::SyncTransforms();
    EXPECT_EQ(cast("synced off it again"), "-");
    // The back box is moved onto the road and the front one leaves: the compound is made again with the
    // back box where it stands, though the cart itself is not synced.
    back->transform().SetLocalPosition({-6, 0, 2});
    front->SetActive(false);
    EXPECT_EQ(cast("compound made again"), "Back");
    Step(1);
    EXPECT_EQ(cast("after the step"), "Back");
}

}  // namespace
}  // namespace hh::test
