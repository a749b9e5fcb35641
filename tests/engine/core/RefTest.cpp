// Handles that never dangle, self-clearing instance registrations, and calls through empty handles.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "tests/support/HeadlessRuntime.h"

namespace hh {
namespace {

// Smallest component with a visible effect: a call that gets through raises `hits`, so a test can
// tell it from one that stopped at an empty handle.
class Target : public Component {
    HH_COMPONENT(Target)
  public:
    int hits = 0;
    void Hit() { ++hits; }
};

// Publishes itself the way the game's managers do.
class Manager : public Component {
    HH_COMPONENT(Manager)
  public:
    // Static, so it outlives each test's runtime. Manager sets it on waking and has no code to
    // reset it; the tests expect it to read empty again by itself.
    static Ref<Manager> instance;
    int calls = 0;
    void Awake() override { instance = this; }
};
Ref<Manager> Manager::instance;

// Calls through its handles every frame, like a component whose scene lacks what it points at.
class Caller : public Component {
    HH_COMPONENT(Caller)
  public:
    Ref<Target> target;
    Ref<GameObject> other;
    int updates = 0, lateUpdates = 0;
    // The order counts. `updates` grows before the first handle is used, so it rises even in a
    // frame that fails. `target` comes before the manager, so an empty `target` ends Update there
    // and the manager is not reached.
    void Update() override {
        ++updates;
        target->Hit();
        Manager::instance->calls++;
    }
    // Counted apart from Update to show that a failure there does not cost the component its later
    // steps in the same frame.
    void LateUpdate() override { ++lateUpdates; }
};

class Bystander : public Component {
    HH_COMPONENT(Bystander)
  public:
    int updates = 0;
    void Update() override { ++updates; }
};

TEST(Ref, HandlesReadEmptyOnceTheTargetIsRemoved) {
    test::HeadlessRuntime h;
    GameObject* o = h.rt().CreateObject("Truck");
    GameObject* wheel = h.rt().CreateObject("Wheel", o);
    auto* t = o->AddComponent<Target>();
    auto* spare = h.rt().CreateObject("Spare")->AddComponent<Target>();
    Ref<GameObject> objectRef = o, childRef = wheel;
    Ref<Target> targetRef = t;
    Ref<Component> baseRef = targetRef;  // a handle to a base class shares the target
    Ref<Target> spareRef = spare;
    EXPECT_EQ(baseRef.get(), t);
    EXPECT_TRUE(targetRef == t);
    EXPECT_FALSE(Ref<Target>());
    EXPECT_EQ(Ref<Target>(nullptr), nullptr);

    // A removed component on a living object.
    h.rt().Destroy(spare);
    EXPECT_TRUE(spareRef) << "removal waits for the end of the frame";
    h.Frame();
    EXPECT_FALSE(spareRef);
    EXPECT_EQ(spareRef.get(), nullptr);

    h.rt().Destroy(o);
    h.Frame();
    // `childRef` is in the list because removing "Truck" must take its child "Wheel" with it,
    // though Destroy was called on the parent alone.
    for (bool alive : {bool(objectRef), bool(childRef), bool(targetRef), bool(baseRef)}) EXPECT_FALSE(alive);
    EXPECT_THROW(targetRef->Hit(), EmptyReference);
    EXPECT_THROW(*objectRef, EmptyReference);
    // EXPECT_THROW checks just the type, so the call is made once more to read the message, which
    // has to name the type the handle points at.
    try {
        targetRef->Hit();
    } catch (const EmptyReference& e) {
        EXPECT_NE(std::string(e.what()).find("Target"), std::string::npos) << e.what();
    }
}

TEST(Ref, HandlesReadEmptyAfterASceneChange) {
    test::HeadlessRuntime h;
    Ref<Target> inScene;
    Ref<GameObject> objectInScene;
    // The handles are filled through captured references while the scene is built, so they are
    // empty until Load has run this function.
    h.AddScene("Level1", [&](Runtime& rt, Scene&) {
        GameObject* o = rt.CreateObject("Gate");
        objectInScene = o;
        inScene = o->AddComponent<Target>();
        o->AddComponent<Manager>();
    });
    h.AddScene("Game Over", nullptr);
    h.Load("Level1");
    ASSERT_TRUE(inScene);
    ASSERT_TRUE(Manager::instance);
    h.Frame();
    // This is a request; the swap, and with it the emptying of the handles, happens in the frame
    // that follows.
    h.rt().LoadScene("Game Over");
    h.Frame();
    EXPECT_FALSE(inScene);
    EXPECT_FALSE(objectInScene);
    EXPECT_FALSE(Manager::instance) << "the registration clears itself with its component";
    h.Frames(2);
}

TEST(Ref, InstanceRegistrationClearsWithItsComponentAndItsRuntime) {
    {
        test::HeadlessRuntime h;
        auto* m = h.rt().CreateObject("Manager")->AddComponent<Manager>();
        EXPECT_EQ(Manager::instance.get(), m);
        h.rt().Destroy(m);
        h.Frame();
        EXPECT_FALSE(Manager::instance);
        // Left registered on purpose: here the end of the block, not a Destroy call, has to empty
        // the static handle.
        h.rt().CreateObject("Manager2")->AddComponent<Manager>();
        EXPECT_TRUE(Manager::instance);
    }
    EXPECT_FALSE(Manager::instance) << "a runtime's objects go with it";
}

TEST(Ref, CallsThroughEmptyHandlesLogOneLineAndTheFrameGoesOn) {
    test::HeadlessRuntime h;
    // One bystander is created before the failing component and one after it, so an update pass
    // cut off by the failure would show as a short count.
    auto* before = h.rt().CreateObject("Before")->AddComponent<Bystander>();
    auto* caller = h.rt().CreateObject("Hud")->AddComponent<Caller>();
    auto* after = h.rt().CreateObject("After")->AddComponent<Bystander>();
    auto* target = h.rt().CreateObject("Target")->AddComponent<Target>();
    caller->target = target;
    {
        LogCapture log;
        h.Frames(3);  // Manager::instance is empty: each Update stops there
        EXPECT_EQ(target->hits, 3);
        EXPECT_EQ(log.Count("Caller.Update on 'Hud': empty reference to Manager"), 1u)
            << "one line for a failure that repeats every frame";
        EXPECT_EQ(log.Warnings(), 1u);
    }
    EXPECT_EQ(before->updates, 3);
    EXPECT_EQ(after->updates, 3);
    EXPECT_EQ(caller->lateUpdates, 3);

    // The target goes away: the call stops one step earlier and a new line names the new failure.
    LogCapture log;
    // Removal waits for the end of the frame, so the first frame still reaches the target and
    // stops at the manager. The second stops at the empty `target`, which gives the one new line.
    // Both raise `updates`: 3 + 2 = 5.
    h.rt().Destroy(target);
    h.Frame();
    h.Frame();
    EXPECT_EQ(log.Count("empty reference to Target"), 1u);
    EXPECT_EQ(caller->updates, 5);
    EXPECT_EQ(after->updates, 5);
}

TEST(Ref, FailuresAreReportedOncePerRuntime) {
    // A fresh runtime (a new run, a new test) reports the same failure again.
    for (int run = 0; run < 2; ++run) {
        // The record of failures already reported goes with the runtime. Two frames in each run
        // show that the line is still written once within a run.
        test::HeadlessRuntime h;
        h.rt().CreateObject("Hud")->AddComponent<Caller>();
        LogCapture log;
        h.Frames(2);
        EXPECT_EQ(log.Count("Caller.Update on 'Hud'"), 1u) << "run " << run;
    }
}

TEST(Ref, GuardTurnsAnyThrownValueIntoALine) {
    test::HeadlessRuntime h;
    auto* c = h.rt().CreateObject("Thrower")->AddComponent<Bystander>();
    LogCapture log;
    // An int has no message to print, so just the place is checked. The text looked for includes "
    // on", which keeps the "Custom2" line out of this count.
    h.rt().Guard(*c, "Custom", [] { throw 42; });
    h.rt().Guard(*c, "Custom2", [] { throw std::out_of_range("stored level 99"); });
    EXPECT_EQ(log.Count("Bystander.Custom on 'Thrower'"), 1u);
    EXPECT_EQ(log.Count("Bystander.Custom2 on 'Thrower': stored level 99"), 1u);
}

}  // namespace
}  // namespace hh
