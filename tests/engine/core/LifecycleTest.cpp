// Lifecycle calls and the frame order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "tests/support/HeadlessRuntime.h"

namespace hh {
namespace {

using Calls = std::vector<std::string>;

// Writes "label.Hook" for every lifecycle call it gets.
class Recorder : public Component {
    HH_COMPONENT(Recorder)
  public:
    // Stays null until a test wires it. A recorder added straight to an active object therefore
    // goes through Awake and OnEnable without leaving an entry.
    Calls* calls = nullptr;
    std::string label = "R";
    bool fixed = false;  // physics-step calls are noted only when asked for
    // Each callback runs after its hook has been noted, so whatever it sets off lands later in the
    // list than the hook itself.
    std::function<void(Recorder&)> onAwake;
    std::function<void(Recorder&)> onEnable;
    std::function<void(Recorder&)> onStart;
    std::function<void(Recorder&)> onUpdate;

    void Awake() override {
        Note("Awake");
        if (onAwake) onAwake(*this);
    }
    void OnEnable() override {
        Note("OnEnable");
        if (onEnable) onEnable(*this);
    }
    void Start() override {
        Note("Start");
        if (onStart) onStart(*this);
    }
    void Update() override {
        Note("Update");
        if (onUpdate) onUpdate(*this);
    }
    void FixedUpdate() override {
        if (fixed) Note("FixedUpdate");
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

  private:
    void Note(const char* hook) {
        if (calls) calls->push_back(label + "." + hook);
    }
};

// AddComponent wakes the component at once, before fields can be set; this adds it to an inactive holder,
// wires it up, then moves it into place so the recorded calls start with Awake.
Recorder* AddRecorder(GameObject* object, Calls& calls, const std::string& label, bool enabled = true) {
    bool wasActive = object->activeSelf();
    // Components already on an active object feel this switch too: they get an OnDisable here and
    // an OnEnable at the restore below. Tests that add a second recorder to one object clear the
    // list before checking.
    object->SetActive(false);
    auto* r = object->AddComponent<Recorder>();
    r->calls = &calls;
    r->label = label;
    r->SetEnabled(enabled);
    // If the object was active, Awake and OnEnable run inside this call, with list, label and
    // enabled flag in place. An object that was inactive stays so, and its recorder sleeps on.
    object->SetActive(wasActive);
    return r;
}

// Keeps the entries that start with the prefix, in their order; rfind with position 0 can match
// only at the front. "K.O" keeps K's OnEnable, OnDisable and OnDestroy and drops K.Start and
// K.Update.
Calls Only(const Calls& calls, const std::string& prefix) {
    Calls out;
    for (const auto& c : calls)
        if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
}

TEST(Lifecycle, FirstFramesRunAwakeEnableStartThenPerFrameCalls) {
    Calls calls;  // declared first: the runtime's teardown still reports into it
    test::HeadlessRuntime h;
    // Setting the flag after waking is early enough, since no physics step runs before the first
    // frame.
    AddRecorder(h.rt().CreateObject("A"), calls, "A")->fixed = true;
    EXPECT_EQ(calls, (Calls{"A.Awake", "A.OnEnable"}));
    // 0.02 s frames: one physics step each. The first frame's step comes before Start, so no FixedUpdate yet.
    h.Frame(0.02f);
    h.Frame(0.02f);
    EXPECT_EQ(calls, (Calls{"A.Awake", "A.OnEnable", "A.Start", "A.Update", "A.LateUpdate", "A.FixedUpdate",
                            "A.Update", "A.LateUpdate"}));
}

TEST(Lifecycle, DisableAndReenableCallsOnDisableOnEnableButStartOnlyOnce) {
    Calls calls;
    test::HeadlessRuntime h;
    Recorder* r = AddRecorder(h.rt().CreateObject("A"), calls, "A");
    h.Frame();
    calls.clear();
    r->SetEnabled(false);
    h.Frame();
    r->SetEnabled(false);  // no change, no call
    r->SetEnabled(true);
    h.Frame();
    // The frame spent disabled adds nothing. Start is missing because it already ran in the first
    // frame, before the list was cleared.
    EXPECT_EQ(calls, (Calls{"A.OnDisable", "A.OnEnable", "A.Update", "A.LateUpdate"}));
}

TEST(Lifecycle, ParentDeactivationDisablesChildrenAndReactivationRestoresThem) {
    Calls calls;
    test::HeadlessRuntime h;
    GameObject* parent = h.rt().CreateObject("Parent");
    GameObject* child = h.rt().CreateObject("Child", parent);
    GameObject* grandchild = h.rt().CreateObject("Grandchild", child);
    AddRecorder(child, calls, "C");
    AddRecorder(grandchild, calls, "G");
    h.Frame();
    calls.clear();

    parent->SetActive(false);
    // The parent's switch changes what the child is in effect, not the child's own flag; that flag
    // is what lets the child come back with the parent.
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    h.Frame();
    EXPECT_EQ(calls, (Calls{"C.OnDisable", "G.OnDisable"}));

    // A child switched off on its own stays off when the parent comes back.
    calls.clear();
    // The grandchild is already off through its parent, so clearing its own flag makes no call. It
    // only keeps G out of the reactivation below.
    grandchild->SetActive(false);
    parent->SetActive(true);
    h.Frame();
    EXPECT_EQ(calls, (Calls{"C.OnEnable", "C.Update", "C.LateUpdate"}));
    EXPECT_FALSE(grandchild->activeInHierarchy());
}

TEST(Lifecycle, InactiveObjectIsNotAwokenUntilActivated) {
    Calls calls;
    test::HeadlessRuntime h;
    GameObject* o = h.rt().CreateObject("Sleeper");
    o->SetActive(false);
    // The holder is inactive, so AddRecorder restores it to inactive and the recorder is not woken
    // here.
    AddRecorder(o, calls, "S");
    h.Frames(3);
    EXPECT_TRUE(calls.empty());
    o->SetActive(true);
    h.Frame();
    EXPECT_EQ(calls, (Calls{"S.Awake", "S.OnEnable", "S.Start", "S.Update", "S.LateUpdate"}));
}

TEST(Lifecycle, ComponentDisabledInItsAwakeGetsNoEnableNoDisableUntilEnabled) {
    Calls calls;
    test::HeadlessRuntime h;
    GameObject* o = h.rt().CreateObject("Holder");
    o->SetActive(false);
    auto* r = o->AddComponent<Recorder>();
    r->calls = &calls;
    // Runs between Awake and the OnEnable that would have followed. As OnEnable never came, there
    // is no OnDisable to pair with it either.
    r->onAwake = [](Recorder& self) { self.SetEnabled(false); };
    o->SetActive(true);
    h.Frames(2);
    EXPECT_EQ(calls, (Calls{"R.Awake"}));
    r->SetEnabled(true);
    h.Frame();
    // Awake is not repeated. Start, held back through the two disabled frames, comes in the first
    // frame after the component is enabled.
    EXPECT_EQ(calls, (Calls{"R.Awake", "R.OnEnable", "R.Start", "R.Update", "R.LateUpdate"}));
}

TEST(Lifecycle, ReentrantEnableChangesCallEachHookOnce) {
    Calls calls;
    test::HeadlessRuntime h;
    GameObject* o = h.rt().CreateObject("Holder");
    o->SetActive(false);

    // A disabled component that enables itself in Awake: one OnEnable.
    auto* a = o->AddComponent<Recorder>();
    a->calls = &calls;
    a->label = "A";
    a->SetEnabled(false);
    a->onAwake = [](Recorder& self) { self.SetEnabled(true); };
    // A component that switches itself off in OnEnable: OnEnable then OnDisable, no Start.
    auto* b = o->AddComponent<Recorder>();
    b->calls = &calls;
    b->label = "B";
    b->onEnable = [](Recorder& self) { self.SetEnabled(false); };
    // A component that adds a sibling while the object wakes: the sibling wakes once.
    auto* c = o->AddComponent<Recorder>();
    c->calls = &calls;
    c->label = "C";
    // Adds to the object's components while that same object is still waking them, so the waking
    // must cope with a list that grows under it.
    c->onAwake = [&calls](Recorder& self) {
        auto* d = self.gameObject().AddComponent<Recorder>();
        d->calls = &calls;  // set after its own Awake; from here on it reports
        d->label = "D";
    };
    o->SetActive(true);
    h.Frame();
    EXPECT_EQ(Only(calls, "A."), (Calls{"A.Awake", "A.OnEnable", "A.Start", "A.Update", "A.LateUpdate"}));
    EXPECT_EQ(Only(calls, "B."), (Calls{"B.Awake", "B.OnEnable", "B.OnDisable"}));
    // D woke inside AddComponent, before it had a list, so its Awake and OnEnable left no entry. A
    // second waking by the activation still under way would show here as D.Awake or D.OnEnable.
    EXPECT_EQ(Only(calls, "D."), (Calls{"D.Start", "D.Update", "D.LateUpdate"}));
}

TEST(Lifecycle, ComponentAddedAtRunTimeStartsBeforeItsFirstUpdate) {
    Calls calls;
    test::HeadlessRuntime h;
    GameObject* o = h.rt().CreateObject("Host");
    auto* host = AddRecorder(o, calls, "H");
    Recorder* added = nullptr;
    host->onUpdate = [&](Recorder& self) {
        // Update comes every frame; without this check H would add another N each time.
        if (added) return;
        added = self.gameObject().AddComponent<Recorder>();
        added->calls = &calls;
        added->label = "N";
        added->fixed = true;
    };
    h.Frame(0.02f);  // H adds N during Update: N wakes now and waits for the next frame's Start
    h.Frame(0.02f);
    h.Frame(0.02f);
    // The second frame's physics step passes before N.Start, so N misses it. The third frame gives
    // N its first FixedUpdate, ahead of that frame's Update.
    EXPECT_EQ(Only(calls, "N."),
              (Calls{"N.Start", "N.Update", "N.LateUpdate", "N.FixedUpdate", "N.Update", "N.LateUpdate"}));
}

TEST(Lifecycle, DestroyRunsDisableAndDestroyAtTheEndOfTheFrame) {
    Calls calls;
    test::HeadlessRuntime h;
    GameObject* o = h.rt().CreateObject("Doomed");
    GameObject* child = h.rt().CreateObject("Kid", o);
    AddRecorder(o, calls, "P");
    AddRecorder(child, calls, "K");
    h.Frame();
    calls.clear();
    bool seenInLateUpdate = false;
    // This recorder gets no list, so it can act every frame without adding entries of its own.
    // That is what allows the empty list expected at the end.
    auto* watcher = h.rt().CreateObject("Watcher")->AddComponent<Recorder>();
    Ref<GameObject> doomed = o;
    watcher->onUpdate = [&](Recorder&) { h.rt().Destroy(doomed.get()); };  // every frame; empty once gone
    h.Frame();  // watcher Starts and destroys in the same frame
    seenInLateUpdate = std::find(calls.begin(), calls.end(), "P.LateUpdate") != calls.end();
    EXPECT_TRUE(seenInLateUpdate) << "the object lives until the end of the frame";
    // The child was never destroyed by name: it goes with its parent and gets the same pair of
    // calls. The earlier OnEnable was cleared, so the prefix finds just the removal.
    EXPECT_EQ(Only(calls, "K.O"), (Calls{"K.OnDisable", "K.OnDestroy"}));
    EXPECT_EQ(Only(calls, "P.O"), (Calls{"P.OnDisable", "P.OnDestroy"}));
    EXPECT_EQ(h.rt().Find("Doomed"), nullptr);
    EXPECT_EQ(h.rt().Find("Kid"), nullptr);
    calls.clear();
    h.Frame();
    EXPECT_TRUE(calls.empty());
}

TEST(Lifecycle, DestroyedComponentLeavesItsObjectAndSiblings) {
    Calls calls;
    test::HeadlessRuntime h;
    GameObject* o = h.rt().CreateObject("Host");
    Recorder* a = AddRecorder(o, calls, "A");
    AddRecorder(o, calls, "B");
    h.Frame();
    calls.clear();
    h.rt().Destroy(a);
    h.rt().Destroy(a);  // twice is once
    h.Frame();
    // Destroy only marks the component: it still gets this frame's Update and LateUpdate, and the
    // removal hooks follow once, though it was marked twice.
    EXPECT_EQ(Only(calls, "A."), (Calls{"A.Update", "A.LateUpdate", "A.OnDisable", "A.OnDestroy"}));
    EXPECT_EQ(o->GetComponents<Recorder>().size(), 1u);
    EXPECT_EQ(o->components().size(), 1u);
    calls.clear();
    h.Frame();
    EXPECT_EQ(calls, (Calls{"B.Update", "B.LateUpdate"}));
}

// Records the service steps around the component calls.
class StepRecorder : public Service {
  public:
    // Keeps a pointer to the caller's list, so the list must outlive the service, which the
    // runtime owns once it is added.
    explicit StepRecorder(Calls& calls) : calls_(&calls) {}
    void Input(Runtime&) override { calls_->push_back("input"); }
    void PhysicsStep(Runtime&, float step) override {
        calls_->push_back("physics");
        // The argument and the clock must agree: while a physics step runs, DeltaTime reads as the
        // fixed step.
        EXPECT_FLOAT_EQ(step, 0.02f);
        EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.02f);
    }
    void Tweens(Runtime&, float) override { calls_->push_back("tweens"); }
    void Draw(Runtime&) override { calls_->push_back("draw"); }
    void EndFrame(Runtime&) override { calls_->push_back("end"); }
    void SceneLoaded(Runtime&, Scene& s) override { calls_->push_back("loaded " + s.name()); }
    void SceneUnloading(Runtime&, Scene& s) override { calls_->push_back("unloading " + s.name()); }

  private:
    Calls* calls_;
};

class RoutineRecorder : public Component {
    HH_COMPONENT(RoutineRecorder)
  public:
    Calls* calls = nullptr;
    void Start() override { StartRoutine(Loop()); }

  private:
    Routine Loop() {
        // Has no end of its own. It waits before each entry, so one resumption adds one "routine".
        for (;;) {
            co_await nextFrame();
            calls->push_back("routine");
        }
    }
};

TEST(Lifecycle, FrameRunsItsStepsInTheFixedOrder) {
    Calls calls;
    test::HeadlessRuntime h;
    h.AddScene("Next", [&calls](Runtime& rt, Scene&) {
        auto* r = rt.CreateObject("InNext")->AddComponent<Recorder>();
        // Wiring after AddComponent is early enough here, with no inactive holder: N does not wake
        // until its scene goes live, so its Awake is recorded.
        r->calls = &calls;
        r->label = "N";
    });
    h.rt().AddService(std::make_unique<StepRecorder>(calls));
    GameObject* o = h.rt().CreateObject("A");
    // Keeps A out of the scene change, which is why the expected list has no A.OnDisable, while S,
    // left in the old scene, is torn down.
    h.rt().DontDestroyOnLoad(o);
    AddRecorder(o, calls, "A")->fixed = true;
    o->AddComponent<RoutineRecorder>()->calls = &calls;
    auto* killer = h.rt().CreateObject("Killer");
    killer->SetActive(false);
    // Kept as well, so that V's end comes from the Destroy call below and not from the unloading
    // of its scene.
    h.rt().DontDestroyOnLoad(killer);
    auto* victim = AddRecorder(killer, calls, "V");
    killer->SetActive(true);

    // Gets the Start calls of A, V and the routine out of the way, so the frame under test shows
    // only S starting.
    h.Frame(0.02f);
    AddRecorder(h.rt().CreateObject("S"), calls, "S");  // starts in the next frame; its scene goes in it
    calls.clear();
    // Queue a UI operation, a scene load and a removal for the next frame.
    h.rt().QueueOperation([&calls] { calls.push_back("operation"); });
    // Takes effect after LateUpdate, not here: S still gets its Start, Update and LateUpdate
    // before its scene is unloaded.
    h.rt().LoadScene("Next");
    h.rt().Destroy(victim);
    h.Frame(0.02f);
    EXPECT_EQ(Only(calls, "V.O"), (Calls{"V.OnDisable", "V.OnDestroy"}));
    // V's entries are taken out so the list below can be compared whole; where its removal falls
    // is checked separately afterwards.
    Calls withoutVictim;
    for (const auto& c : calls)
        if (c.rfind("V.", 0) != 0) withoutVictim.push_back(c);
    // N wakes in this frame but has no Start or Update, because those steps were already over when
    // its scene replaced the old one.
    EXPECT_EQ(withoutVictim,
              (Calls{"input", "A.FixedUpdate", "physics", "S.Start", "operation", "A.Update", "S.Update",
                     "routine", "tweens", "A.LateUpdate", "S.LateUpdate", "unloading ", "S.OnDisable",
                     "S.OnDestroy", "N.Awake", "N.OnEnable", "loaded Next", "draw", "end"}))
        << "a scene being built is not live: its components wake when it replaces the active one";
    // Removals run after drawing and before the end of the frame.
    auto at = [&](const std::string& s) { return std::find(calls.begin(), calls.end(), s) - calls.begin(); };
    // Positions in the unfiltered list, counted to the first match; V.OnDestroy occurs once, so
    // its match is the removal.
    EXPECT_LT(at("draw"), at("V.OnDestroy"));
    EXPECT_LT(at("V.OnDestroy"), at("end"));
}

TEST(Lifecycle, OperationQueuedDuringAFrameRunsBeforeUpdateOfTheNextFrame) {
    Calls calls;
    test::HeadlessRuntime h;
    auto* r = AddRecorder(h.rt().CreateObject("A"), calls, "A");
    int queued = 0;
    r->onUpdate = [&](Recorder&) {
        // Queues in the first Update only, so a single "operation" is expected, after that frame's
        // LateUpdate and before the second Update.
        if (queued++ == 0) h.rt().QueueOperation([&calls] { calls.push_back("operation"); });
    };
    h.Frames(2);
    EXPECT_EQ(Only(calls, "A.U").size(), 2u);
    EXPECT_EQ(calls, (Calls{"A.Awake", "A.OnEnable", "A.Start", "A.Update", "A.LateUpdate", "operation",
                            "A.Update", "A.LateUpdate"}));
}

TEST(Lifecycle, FailingOperationIsLoggedAndTheFrameGoesOn) {
    Calls calls;
    test::HeadlessRuntime h;
    AddRecorder(h.rt().CreateObject("A"), calls, "A");
    h.Frame();
    calls.clear();
    LogCapture log;
    h.rt().QueueOperation([] { throw std::runtime_error("button target missing"); });
    // Queued behind the one that throws, to show that a failure does not cost the rest of the
    // queue its turn.
    h.rt().QueueOperation([&calls] { calls.push_back("second"); });
    h.Frame();
    EXPECT_EQ(log.Count("button target missing"), 1u);
    EXPECT_EQ(calls, (Calls{"second", "A.Update", "A.LateUpdate"}));
}

TEST(Lifecycle, PhysicsStepsFollowScaledTimeInFixedSteps) {
    struct Counter : Service {
        int steps = 0;
        void PhysicsStep(Runtime&, float) override { ++steps; }
    };
    test::HeadlessRuntime h;
    auto* counter = h.rt().AddService(std::make_unique<Counter>());
    h.Seconds(1.0);
    // One second in steps of 0.02 s makes 50.
    EXPECT_EQ(counter->steps, 50);
    h.rt().SetTimeScale(0.0f);
    h.Seconds(1.0);
    EXPECT_EQ(counter->steps, 50);
    h.rt().SetTimeScale(2.0f);
    h.Seconds(1.0);
    // One real second at scale 2 is two scaled seconds, so 100 more steps: 50 + 0 + 100.
    EXPECT_EQ(counter->steps, 150);
    // Scaled time adds up to 1 + 0 + 2 seconds and unscaled time to 1 + 1 + 1, so both end at 3.
    EXPECT_NEAR(h.rt().time().time, 3.0, 1e-3);
    EXPECT_NEAR(h.rt().time().unscaledTime, 3.0, 1e-3);
    // Three real seconds at 60 frames each; the time scale does not change how many frames run.
    EXPECT_EQ(h.rt().time().frameCount, 180);
}

TEST(Lifecycle, BadTimeScaleIsLoggedAndStopsTheClock) {
    test::HeadlessRuntime h;
    for (float bad :
         {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        LogCapture log;
        // Back to 1 before each bad value, so the 0 read below was set by this value and not left
        // over from the one before.
        h.rt().SetTimeScale(1.0f);
        Time::SetTimeScale(bad);
        EXPECT_EQ(h.rt().time().timeScale, 0.0f) << bad;
        EXPECT_EQ(log.Count("Time scale"), 1u) << bad;
    }
}

// Starts a routine as soon as it is enabled, and notes every resumption.
class Eager : public Component {
    HH_COMPONENT(Eager)
  public:
    // Shared by the class because Clinger creates the instance during removal, when the test has
    // no chance to wire it. It must point to a live list before a routine ticks.
    static inline Calls* calls = nullptr;
    // Started here and not in Start, so a wrongly woken instance would have a routine waiting at
    // once, without needing another frame.
    void OnEnable() override { StartRoutine(Tick()); }

  private:
    Routine Tick() {
        for (;;) {
            co_await nextFrame();
            calls->push_back(name() + " ticks");  // touches the component: must never run once it is gone
        }
    }
};

// Adds a sibling from its own OnDestroy: the sibling goes down with the object without ever waking.
class Clinger : public Component {
    HH_COMPONENT(Clinger)
  public:
    void OnDestroy() override { gameObject().AddComponent<Eager>(); }
};

TEST(Lifecycle, ComponentsAddedByRemovalHooksAreNeverWoken) {
    Calls calls;
    Eager::calls = &calls;
    test::HeadlessRuntime h;
    GameObject* o = h.rt().CreateObject("Doomed");
    o->AddComponent<Clinger>();
    h.Frame();
    h.rt().Destroy(o);
    // The object goes at the end of the first frame; the other two give a routine that should not
    // exist the chance to tick.
    h.Frames(3);  // a woken one would be called through a dangling pointer here
    EXPECT_TRUE(calls.empty());
}

TEST(Lifecycle, ServiceAddedWhileServicesRunJoinsSafely) {
    struct Late : Service {
        int draws = 0;
        void Draw(Runtime&) override { ++draws; }
    };
    struct Adder : Service {
        Late* late = nullptr;
        void Input(Runtime& rt) override {
            // Adds the twenty in the first frame only; `late` ends up pointing at the last of
            // them.
            if (!late)
                for (int i = 0; i < 20; ++i)
                    late = rt.AddService(std::make_unique<Late>());  // forces a regrow
        }
    };
    test::HeadlessRuntime h;
    auto* adder = h.rt().AddService(std::make_unique<Adder>());
    auto* after = h.rt().AddService(std::make_unique<Late>());  // walked after the list has grown
    h.Frames(2);
    EXPECT_EQ(after->draws, 2);
    ASSERT_NE(adder->late, nullptr);
    // Added during Input, it is already in the list when the same frame reaches Draw, so it too
    // counts both frames.
    EXPECT_EQ(adder->late->draws, 2);
}

// Hooks overridden in the private section are still found and called.
class PrivateHooks : public Component {
    HH_COMPONENT(PrivateHooks)
  public:
    int updates = 0, steps = 0, late = 0;

  private:
    void Update() override { ++updates; }
    void FixedUpdate() override { ++steps; }
    void LateUpdate() override { ++late; }
};

TEST(Lifecycle, PrivateOverridesGetTheirCalls) {
    test::HeadlessRuntime h;
    auto* c = h.rt().CreateObject("P")->AddComponent<PrivateHooks>();
    h.Frames(3, 0.02f);
    EXPECT_EQ(c->updates, 3);
    // Three frames make three physics steps, but the first comes before the component has started,
    // so it sees two.
    EXPECT_EQ(c->steps, 2);
    EXPECT_EQ(c->late, 3);
}

TEST(Lifecycle, CurrentRuntimeIsTheNewestAliveInAnyDestructionOrder) {
    auto first = std::make_unique<Runtime>();
    auto second = std::make_unique<Runtime>();
    EXPECT_EQ(Runtime::Current(), second.get());
    first.reset();
    EXPECT_EQ(Runtime::Current(), second.get());
    auto third = std::make_unique<Runtime>();
    third.reset();
    // With the newest gone, the current one falls back to the newest still alive, skipping the
    // first, which was destroyed earlier.
    EXPECT_EQ(Runtime::Current(), second.get());
    second.reset();
    EXPECT_EQ(Runtime::Current(), nullptr);
    // The static clock can still be read with no runtime alive, and gives zero.
    EXPECT_EQ(Time::DeltaTime(), 0.0f);
}

}  // namespace
}  // namespace hh
