// Trigger volumes: enter, stay and exit order and counts, who hears them, and what deactivating or removing
// an object does to contacts in progress.
#include <functional>
#include <string>

#include "engine/core/Log.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace hh::test {
namespace {

class TriggerTest : public PhysicsScene {
  protected:
    // A 2 m trigger cube at the origin and a 0.5 m ball that glides along +x through it at 5 m/s (no
    // gravity).
    void Build(bool kinematicBall) {
        gate = Object("Gate", {0, 0, 0});
        Box(gate, {2, 2, 2}, true);
        gateLog = gate->AddComponent<ContactLog>();
        ball = Object("Ball", {-3, 0, 0});
        ball->AddComponent<SphereCollider>()->radius = 0.25f;
        ballLog = ball->AddComponent<ContactLog>();
        body = Body(ball);
        body->useGravity = false;
        body->isKinematic = kinematicBall;
        if (!kinematicBall) body->SetVelocity({5, 0, 0});
    }
    // Moves a kinematic ball the way traffic moves: by its Transform, every frame.
    void GlideKinematic(int steps) {
        for (int i = 0; i < steps; ++i) {
            ball->transform().Translate({5 * kStep, 0, 0}, Space::World);
            Step();
        }
    }

    GameObject* gate = nullptr;
    GameObject* ball = nullptr;
    ContactLog* gateLog = nullptr;
    ContactLog* ballLog = nullptr;
    Rigidbody* body = nullptr;
};

// Overlap while the ball's centre is within 1.25 m of the gate's centre: 2.5 m at 0.1 m per step.
TEST_F(TriggerTest, PassingBodyGetsOneEnterAStayEveryStepInsideAndOneExit) {
    for (bool kinematic : {false, true}) {
        SCOPED_TRACE(kinematic ? "kinematic, moved by its Transform" : "dynamic, moved by its velocity");
        Build(kinematic);
        if (kinematic)
            GlideKinematic(70);
        else
            Step(70);
        for (ContactLog* log : {gateLog, ballLog}) {
            const std::string other = log == gateLog ? "Ball" : "Gate";
            EXPECT_EQ(log->Count("Enter " + other), 1);
            EXPECT_EQ(log->Count("Exit " + other), 1);
            int stays = log->Count("Stay " + other);
            EXPECT_GE(stays, 23);
            EXPECT_LE(stays, 26);
            EXPECT_LT(log->IndexOf("Enter " + other), log->IndexOf("Stay " + other));
            EXPECT_LT(log->LastIndexOf("Stay " + other), log->IndexOf("Exit " + other));
            EXPECT_EQ(log->lines.size(),
                      static_cast<size_t>(stays + 2));  // no collision events for a trigger
        }
        rt().Destroy(gate);
        rt().Destroy(ball);
        Step();
    }
}

// A copy's listeners hear like the original's: contacts are only handed to objects whose components listen.
TEST_F(TriggerTest, ACopyOfAListeningObjectHearsItsContacts) {
    Build(false);
    GameObject* copy = rt().Instantiate(*gate);
    ASSERT_NE(copy, nullptr);
    ContactLog* copyLog = copy->GetComponent<ContactLog>();
    ASSERT_NE(copyLog, nullptr);
    Step(70);
    for (ContactLog* log : {gateLog, copyLog}) {
        SCOPED_TRACE(log == gateLog ? "original" : "copy");
        EXPECT_EQ(log->Count("Enter Ball"), 1);
        EXPECT_EQ(log->Count("Exit Ball"), 1);
    }
}

TEST_F(TriggerTest, StaticColliderMovedIntoAStaticTriggerReportsNothing) {
    gate = Object("Gate", {0, 0, 0});
    Box(gate, {2, 2, 2}, true);
    gateLog = gate->AddComponent<ContactLog>();
    GameObject* wall = Object("Wall", {0, 0, 0});
    Box(wall, {1, 1, 1});
    Step(3);
    EXPECT_TRUE(gateLog->lines.empty());
}

TEST_F(TriggerTest, ChildColliderEventsReachTheChildAndTheBodyOwner) {
    gate = Object("Gate", {0, 0, 0});
    Box(gate, {2, 2, 2}, true);
    gateLog = gate->AddComponent<ContactLog>();
    GameObject* truck = Object("Truck", {-3, 0, 0});
    auto* truckLog = truck->AddComponent<ContactLog>();
    body = Body(truck);
    body->useGravity = false;
    GameObject* cab = Object("Cab", {0, 0, 0}, truck);
    Box(cab, {0.5f, 0.5f, 0.5f});
    auto* cabLog = cab->AddComponent<ContactLog>();
    body->SetVelocity({5, 0, 0});
    Step(20);
    EXPECT_EQ(truckLog->Count("Enter Gate"), 1);
    EXPECT_EQ(cabLog->Count("Enter Gate"), 1);
    ASSERT_EQ(gateLog->Count("Enter Cab"), 1);  // the collider that touched is the child
    EXPECT_EQ(truck->GetComponentInChildren<BoxCollider>()->attachedRigidbody(), body);
}

TEST_F(TriggerTest, DeactivatingTheBodyInsideSendsExitToTheTriggerOnly) {
    Build(false);
    Step(35);  // well inside
    ASSERT_EQ(gateLog->Count("Enter Ball"), 1);
    ball->SetActive(false);
    size_t ballLines = ballLog->lines.size();
    Step(3);
    EXPECT_EQ(gateLog->Count("Exit Ball"), 1);
    EXPECT_EQ(gateLog->lines.back(), "Exit Ball");
    EXPECT_EQ(ballLog->lines.size(), ballLines);
    // Coming back inside is a new enter.
    ball->SetActive(true);
    Step(2);
    EXPECT_EQ(gateLog->Count("Enter Ball"), 2);
}

TEST_F(TriggerTest, HandlerSwitchingTheTriggerOffEndsTheContactAtOnce) {
    Build(false);
    // A checkpoint that the vehicle turns off when it drives in.
    ballLog->onTriggerEnter = [](ContactLog&, Collider& other) { other.gameObject().SetActive(false); };
    Step(70);
    EXPECT_EQ(ballLog->Count("Enter Gate"), 1);
    EXPECT_EQ(ballLog->Count("Stay Gate"), 0);
    EXPECT_EQ(ballLog->Count("Exit Gate"), 1);
    // The gate heard its enter first (its side is told first), then went dark and heard nothing more.
    EXPECT_EQ(gateLog->lines, std::vector<std::string>{"Enter Ball"});
}

TEST_F(TriggerTest, RemovedObjectsHearNothingMore) {
    Build(false);
    Step(35);
    rt().Destroy(gate);
    Step(1);  // the removal takes effect at the end of this frame
    size_t before = ballLog->lines.size();
    EXPECT_EQ(ballLog->lines.back(), "Stay Gate");
    // The gate is gone before the next step: nothing can name it any more, so the ball hears no exit for it.
    Step(5);
    EXPECT_EQ(ballLog->lines.size(), before);
    EXPECT_EQ(world->ContactPairCount(), 0);
    // Removing the ball inside the gate: the gate hears nothing from a removed object either.
    Build(false);
    Step(35);
    size_t gateBefore = gateLog->lines.size();
    rt().Destroy(ball);
    Step(3);
    EXPECT_EQ(gateLog->lines.size(), gateBefore + 1);  // the stay of the frame the removal was asked in
}

class Throwing : public Component {
    HH_COMPONENT(Throwing)
  public:
    void OnTriggerEnter(Collider&) override {
        throw EmptyReference("empty reference to FreeModeGameManager");
    }
};

TEST_F(TriggerTest, FailingHandlerIsLoggedAndOtherComponentsStillHear) {
    Build(false);
    ball->AddComponent<Throwing>();
    auto* second = ball->AddComponent<ContactLog>();
    LogCapture log;
    Step(30);
    EXPECT_EQ(second->Count("Enter Gate"), 1);
    EXPECT_EQ(log.Count("OnTriggerEnter"), 1u);
}

// A kinematic trigger around a rounded solid on a kinematic body of its own, the two moved together step by
// step: Bullet is not asked again while neither moves against the other, and whatever changes between the
// two still shows at once — the trigger shrunk, the solid moved aside, the solid creeping out a millimetre a
// step.
TEST_F(TriggerTest, ATriggerCarriedWithWhatItHoldsHearsEveryChangeBetweenThem) {
    struct Case {
        const char* what;
        std::function<void(BoxCollider&, SphereCollider&, GameObject& shell, int step)> change;
        int from, by;  // the exit comes after step `from` and no later than step `by`
    };
    const Case cases[] = {
        {"nothing changes", [](BoxCollider&, SphereCollider&, GameObject&, int) {}, 1000, 1000},
        {"the trigger shrinks",
         [](BoxCollider& box, SphereCollider&, GameObject&, int step) {
             if (step == 40) box.size = {0.2f, 0.2f, 0.2f};
         },
         40, 41},
        {"the shell's collider moves aside",
         [](BoxCollider&, SphereCollider& sphere, GameObject&, int step) {
             if (step == 40) sphere.center = {0, 3, 0};
         },
         40, 41},
        {"the shell creeps out",
         [](BoxCollider&, SphereCollider&, GameObject& shell, int step) {
             if (step >= 40)
                 shell.transform().SetLocalPosition(shell.transform().localPosition() + Vec3{0.001f, 0, 0});
         },
         40 + 650, 40 + 800},  // its 0.3 m ball leaves the 2 m box some 1.3 m off centre
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* car = Object(std::string("Car ") + c.what, {100, 0.6f, -40});
        BoxCollider* box = Box(car, {2, 2, 2}, true);
        Body(car)->isKinematic = true;
        auto* log = car->AddComponent<ContactLog>();
        GameObject* shell = Object("Shell", {100.6f, 0.6f, -40});  // to one side of the car's centre
        auto* sphere = shell->AddComponent<SphereCollider>();
        sphere->radius = 0.3f;
        Body(shell)->isKinematic = true;
        Step();
        int exitAt = 1000;  // no exit
        for (int step = 0; step < 2000 && exitAt == 1000; ++step) {
            for (GameObject* o : {car, shell})
                o->transform().Translate({0.05f, 0, 0.02f}, Space::World);  // driving on, side by side
            c.change(*box, *sphere, *shell, step);
            Step();
            if (log->Count("Exit Shell") > 0) exitAt = step;
        }
        EXPECT_EQ(log->Count("Enter Shell"), 1);
        EXPECT_GT(exitAt, c.from - 1);
        EXPECT_LE(exitAt, c.by);
        rt().Destroy(car);
        rt().Destroy(shell);
        Step();
    }
}

// A kinematic trigger taken out of Bullet's world and put back where it was (its body turning dynamic for a
// step and kinematic again re-adds it) is a new pair to Bullet: it is searched afresh and keeps its contact.
TEST_F(TriggerTest, ACarriedTriggerPutBackInPlaceKeepsItsContact) {
    GameObject* car = Object("Car", {100, 0.6f, -40});
    Box(car, {2, 2, 2}, true);
    Rigidbody* carBody = Body(car);
    carBody->isKinematic = true;
    carBody->useGravity = false;
    auto* log = car->AddComponent<ContactLog>();
    GameObject* shell = Object("Shell", {100.6f, 0.6f, -40});
    shell->AddComponent<SphereCollider>()->radius = 0.3f;
    Body(shell)->isKinematic = true;
    for (int step = 0; step < 60; ++step) {
        if (step == 20 || step == 40) carBody->isKinematic = false;
        if (step == 21 || step == 41) carBody->isKinematic = true;
        Step();
    }
    EXPECT_EQ(log->Count("Enter Shell"), 1);
    EXPECT_EQ(log->Count("Exit Shell"), 0);
    EXPECT_GE(log->Count("Stay Shell"), 55);
}

// Colliders of one body tree (a body and the kinematic bodies riding among its objects, like a traffic car
// and its dented shell) never meet: its trigger hears nothing of its own shell, whichever way the bodies
// move, while what comes from outside still enters. A dynamic body hanging under another moves on its own
// and still meets it.
TEST_F(TriggerTest, ATriggerHearsNothingOfItsOwnBodyTree) {
    struct Case {
        const char* what;
        bool carKinematic, shellKinematic;
        int shellEnters;
    };
    const Case cases[] = {
        {"kinematic car, kinematic shell", true, true, 0},
        {"dynamic car, kinematic shell", false, true, 0},
        {"kinematic car, dynamic shell", true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* car = Object("Car", {0, 0, 0});
        Box(car, {2, 2, 2}, true);
        Rigidbody* carBody = Body(car);
        carBody->isKinematic = c.carKinematic;
        carBody->useGravity = false;
        auto* log = car->AddComponent<ContactLog>();
        GameObject* shell = Object("Shell", {0, 0, 0}, car);
        GameObject* panel = Object("Panel", {0, 0.2f, 0}, shell);  // a solid of the shell's, further down
        Box(panel, {1, 0.5f, 1});
        Rigidbody* shellBody = Body(shell);
        shellBody->isKinematic = c.shellKinematic;
        shellBody->useGravity = false;
        GameObject* visitor = Object("Ball", {-3, 0, 0});
        visitor->AddComponent<SphereCollider>()->radius = 0.25f;
        Body(visitor)->isKinematic = true;
        for (int step = 0; step < 30; ++step) {
            car->transform().Translate({0, 0, 0.01f}, Space::World);
            visitor->transform().Translate({0.1f, 0, 0}, Space::World);
            Step();
        }
        EXPECT_EQ(log->Count("Enter Panel"), c.shellEnters);
        EXPECT_EQ(log->Count("Enter Ball"), 1);
        // Turned dynamic, the shell leaves the car's tree and is met; kinematic again, it is gone from it.
        if (c.shellKinematic) {
            shellBody->isKinematic = false;
            Step(2);
            EXPECT_EQ(log->Count("Enter Panel"), 1);
            shellBody->isKinematic = true;
            Step(2);
            EXPECT_EQ(log->Count("Exit Panel"), 1);
        }
        rt().Destroy(car);
        rt().Destroy(visitor);
        Step();
    }
}

// A body added over a shell already in the world takes it into its tree: the pair they made is over.
TEST_F(TriggerTest, ABodyAddedOverAShellTakesItIntoItsTree) {
    GameObject* car = Object("Car", {0, 0, 0});
    Box(car, {2, 2, 2}, true);
    auto* log = car->AddComponent<ContactLog>();
    GameObject* shell = Object("Shell", {0, 0, 0}, car);
    Box(Object("Panel", {0, 0.2f, 0}, shell), {1, 0.5f, 1});
    Body(shell)->isKinematic = true;
    Step();
    ASSERT_EQ(log->Count("Enter Panel"), 1);  // a trigger of no body's meets the shell
    Rigidbody* carBody = Body(car);
    carBody->isKinematic = true;
    carBody->useGravity = false;
    for (int step = 0; step < 10; ++step) {
        car->transform().Translate({0, 0, 0.01f}, Space::World);
        Step();
    }
    EXPECT_EQ(log->Count("Exit Panel"), 1);
    EXPECT_EQ(log->Count("Enter Panel"), 1);
}

}  // namespace
}  // namespace hh::test
