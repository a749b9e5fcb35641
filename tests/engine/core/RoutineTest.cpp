// Delayed routines: scaled waits, frames, conditions, and when a routine ends.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "tests/support/HeadlessRuntime.h"

namespace hh {
namespace {

// Runs whatever routine a test hands it; `marks` records how far each routine got.
class Runner : public Component {
    HH_COMPONENT(Runner)
  public:
    std::vector<std::string> marks;

    // `label` is taken by value so that it is stored in the coroutine's own frame; a reference to
    // the caller's temporary string would dangle by the time the wait is over.
    Routine Wait(float seconds, std::string label) {
        co_await wait(seconds);
        marks.push_back(label);
    }
    // Has no end of its own: a test must stop it, or remove or deactivate its object. It counts
    // after the wait, so starting it adds nothing and each resume adds one. `counter` has to
    // outlive the routine.
    Routine EveryFrame(int* counter) {
        for (;;) {
            co_await nextFrame();
            ++*counter;
        }
    }
    // The condition is held by value for the same reason as `label` in Wait. Whatever it captures
    // by reference must stay alive as long as the routine does.
    Routine Until(std::function<bool()> pred) {
        co_await until(std::move(pred));
        marks.push_back("until");
    }
    // Ends itself from inside: the routine is still executing when SetActive ends it, so its frame
    // has to stay valid until the next co_await. "after" must not be reached.
    Routine DeactivateSelf() {
        marks.push_back("before");
        gameObject().SetActive(false);
        marks.push_back("same step");  // the routine runs on to its next suspension point
        co_await nextFrame();
        marks.push_back("after");
    }
    // The same situation through StopAllRoutines, with the object still active.
    Routine StopSelf() {
        marks.push_back("before");
        StopAllRoutines();
        co_await nextFrame();
        marks.push_back("after");
    }
    // The flag picks where the exception surfaces: inside the StartRoutine call, before the first
    // suspension, or in a later frame when the routine is resumed.
    Routine Throws(bool beforeFirstWait) {
        if (!beforeFirstWait) co_await nextFrame();
        marks.push_back("threw");
        throw std::runtime_error("crane cable snapped");
        co_await nextFrame();
        marks.push_back("after");
    }
    // The inner condition already holds, so the inner routine finishes within StartRoutine and its
    // mark lands between "outer" and "outer done".
    Routine Nested() {
        marks.push_back("outer");
        StartRoutine(Until([] { return true; }));
        co_await nextFrame();
        marks.push_back("outer done");
    }
};

// Members are initialised in the order they are declared, and each one uses the one before it:
// runtime, object, component. Keep that order. The two pointers do not own what they point at.
struct Fixture {
    test::HeadlessRuntime h;
    GameObject* object = h.rt().CreateObject("Crane");
    Runner* runner = object->AddComponent<Runner>();
};

bool Has(const std::vector<std::string>& marks, const std::string& m) {
    return std::find(marks.begin(), marks.end(), m) != marks.end();
}

TEST(Routine, WaitCountsScaledTimeAndStandsStillAtTimeScaleZero) {
    Fixture f;
    f.runner->StartRoutine(f.runner->Wait(1.0f, "done"));
    f.h.Frames(30);  // 0.5 s
    f.h.rt().SetTimeScale(0.0f);
    f.h.Frames(600);  // ten paused seconds
    EXPECT_TRUE(f.runner->marks.empty());
    f.h.rt().SetTimeScale(1.0f);
    // Half a second was counted before the pause and the 600 paused frames add nothing. 30 + 29 =
    // 59 frames of 1/60 s is still short of one second; the 60th resumes the routine.
    f.h.Frames(29);
    EXPECT_TRUE(f.runner->marks.empty());
    f.h.Frame();
    EXPECT_EQ(f.runner->marks, (std::vector<std::string>{"done"}));
    EXPECT_EQ(f.h.rt().RoutineCount(), 0u);
}

TEST(Routine, WaitFollowsTheTimeScale) {
    struct Case {
        float scale;
        float seconds;
        int frames;  // frames of 1/60 s until it resumes
    };
    // A frame counts 1/60 s times the scale: at scale 2, two seconds take 2 / (2/60) = 60 frames;
    // at 0.5, one second takes 120. A wait that is zero, negative or shorter than a frame still
    // takes one frame. The counts are exact, so rounding in the summed time must not cost an extra
    // frame.
    for (Case c : {Case{1.0f, 2.0f, 120}, Case{2.0f, 2.0f, 60}, Case{0.5f, 1.0f, 120}, Case{1.0f, 0.0f, 1},
                   Case{1.0f, -3.0f, 1}, Case{1.0f, 0.001f, 1}}) {
        Fixture f;
        f.h.rt().SetTimeScale(c.scale);
        f.runner->StartRoutine(f.runner->Wait(c.seconds, "done"));
        // Stops one frame short to show the routine is still waiting. For the one-frame cases this
        // runs no frame at all and proves that StartRoutine did not run past the wait.
        f.h.Frames(c.frames - 1);
        EXPECT_TRUE(f.runner->marks.empty()) << c.scale << " " << c.seconds;
        f.h.Frame();
        EXPECT_EQ(f.runner->marks.size(), 1u) << c.scale << " " << c.seconds;
    }
}

TEST(Routine, NextFrameResumesOncePerFrameAlsoAtTimeScaleZero) {
    Fixture f;
    int count = 0;
    f.runner->StartRoutine(f.runner->EveryFrame(&count));
    EXPECT_EQ(count, 0);
    f.h.Frames(3);
    EXPECT_EQ(count, 3);
    // nextFrame counts frames and not scaled time, so the two frames at scale zero add to the
    // three before: 5.
    f.h.rt().SetTimeScale(0.0f);
    f.h.Frames(2);
    EXPECT_EQ(count, 5);
}

TEST(Routine, UntilResumesOnceTheConditionHolds) {
    Fixture f;
    bool open = false;
    f.runner->StartRoutine(f.runner->Until([&] { return open; }));
    f.h.Frames(5);
    EXPECT_TRUE(f.runner->marks.empty());
    open = true;
    f.h.Frame();
    EXPECT_EQ(f.runner->marks, (std::vector<std::string>{"until"}));

    // Already true: no suspension at all.
    f.runner->StartRoutine(f.runner->Until([] { return true; }));
    // No frame has run since the start, so the second mark was made inside StartRoutine.
    EXPECT_EQ(f.runner->marks.size(), 2u);
}

TEST(Routine, SeveralRoutinesOfOneComponentRunAndStopIndependently) {
    Fixture f;
    int a = 0, b = 0;
    RoutineId ida = f.runner->StartRoutine(f.runner->EveryFrame(&a));
    f.runner->StartRoutine(f.runner->EveryFrame(&b));
    f.runner->StartRoutine(f.runner->Wait(0.5f, "half"));
    f.h.Frames(2);
    f.runner->StopRoutine(ida);
    // `a` stays at the 2 it had when stopped, and `b` reaches 2 + 30 = 32. The half-second wait is
    // over after 30 frames, which leaves one routine: the one counting `b`.
    f.h.Frames(30);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 32);
    EXPECT_TRUE(Has(f.runner->marks, "half"));
    EXPECT_EQ(f.h.rt().RoutineCount(), 1u);
}

TEST(Routine, DeactivatingTheObjectEndsItsRoutinesForGood) {
    Fixture f;
    int count = 0;
    f.runner->StartRoutine(f.runner->EveryFrame(&count));
    f.runner->StartRoutine(f.runner->Wait(0.1f, "late"));
    f.h.Frame();
    f.object->SetActive(false);
    EXPECT_EQ(f.h.rt().RoutineCount(), 0u);
    f.h.Frames(2);
    f.object->SetActive(true);
    // The 0.1 s wait needs 6 frames, so 20 would be ample if reactivating the object brought its
    // routines back.
    f.h.Frames(20);
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(f.runner->marks.empty());
}

TEST(Routine, DeactivatingAParentEndsTheChildsRoutines) {
    Fixture f;
    GameObject* child = f.h.rt().CreateObject("Hook", f.object);
    auto* r = child->AddComponent<Runner>();
    int count = 0;
    r->StartRoutine(r->EveryFrame(&count));
    f.h.Frame();
    // Off and on again with no frame between: the child's routine has to end within the
    // SetActive(false) call, because a check made once per frame would miss the change.
    f.object->SetActive(false);
    f.object->SetActive(true);
    f.h.Frames(3);
    EXPECT_EQ(count, 1);
}

TEST(Routine, DisablingOnlyTheComponentKeepsItsRoutinesRunning) {
    Fixture f;
    int count = 0;
    f.runner->StartRoutine(f.runner->EveryFrame(&count));
    f.runner->SetEnabled(false);
    f.h.Frames(3);
    EXPECT_EQ(count, 3);
    // And a disabled component on an active object may start one.
    f.runner->StartRoutine(f.runner->Wait(0.0f, "started while disabled"));
    f.h.Frame();
    EXPECT_TRUE(Has(f.runner->marks, "started while disabled"));
}

TEST(Routine, RoutineCannotStartOnAnInactiveObject) {
    Fixture f;
    f.object->SetActive(false);
    LogCapture log;
    // Id 0 means that no routine was started. The frames after reactivation show that the request
    // was dropped and not kept for later.
    EXPECT_EQ(f.runner->StartRoutine(f.runner->Wait(0.0f, "x")), 0u);
    EXPECT_EQ(log.Count("not started"), 1u);
    f.object->SetActive(true);
    f.h.Frames(2);
    EXPECT_TRUE(f.runner->marks.empty());
}

TEST(Routine, RoutineThatDeactivatesItsObjectRunsToItsNextWaitAndEnds) {
    Fixture f;
    f.runner->StartRoutine(f.runner->DeactivateSelf());
    // The object is active again before the next frame, yet the routine does not come back: it was
    // ended at the moment of deactivation.
    f.object->SetActive(true);
    f.h.Frames(3);
    EXPECT_EQ(f.runner->marks, (std::vector<std::string>{"before", "same step"}));
    EXPECT_EQ(f.h.rt().RoutineCount(), 0u);
}

TEST(Routine, RoutineThatStopsItselfEnds) {
    Fixture f;
    f.runner->StartRoutine(f.runner->StopSelf());
    f.h.Frames(3);
    EXPECT_EQ(f.runner->marks, (std::vector<std::string>{"before"}));
    EXPECT_EQ(f.h.rt().RoutineCount(), 0u);
}

TEST(Routine, RoutineStartedFromARoutineRunsAtOnce) {
    Fixture f;
    f.runner->StartRoutine(f.runner->Nested());
    EXPECT_EQ(f.runner->marks, (std::vector<std::string>{"outer", "until"}));
    f.h.Frame();
    EXPECT_EQ(f.runner->marks, (std::vector<std::string>{"outer", "until", "outer done"}));
}

TEST(Routine, RemovingTheObjectEndsItsRoutines) {
    Fixture f;
    int count = 0;
    f.runner->StartRoutine(f.runner->EveryFrame(&count));
    // Unlike SetActive(false), Destroy takes effect at the end of the frame, so the routine gets
    // one more resume.
    f.h.rt().Destroy(f.object);
    f.h.Frame();  // still runs in the frame of the Destroy call
    EXPECT_EQ(count, 1);
    EXPECT_EQ(f.h.rt().RoutineCount(), 0u);
    f.h.Frames(3);
    EXPECT_EQ(count, 1);
}

TEST(Routine, ExceptionInsideARoutineIsLoggedOnceAndEndsIt) {
    for (bool beforeFirstWait : {true, false}) {
        // A new runtime for each pass: a failure is reported once per runtime, so a shared one
        // could swallow the second pass's line.
        Fixture f;
        LogCapture log;
        f.runner->StartRoutine(f.runner->Throws(beforeFirstWait));
        f.h.Frames(3);
        EXPECT_EQ(f.runner->marks, (std::vector<std::string>{"threw"}));
        EXPECT_EQ(log.Count("crane cable snapped"), 1u);
        EXPECT_TRUE(log.Contains("Runner.routine on 'Crane'"));
        EXPECT_EQ(f.h.rt().RoutineCount(), 0u);
    }
}

TEST(Routine, ThrowingConditionIsLoggedOnceAndEndsTheRoutine) {
    Fixture f;
    LogCapture log;
    int asked = 0;
    bool armed = false;
    // Asked first while starting, when `armed` is still false, so the routine suspends. The first
    // frame asks again and the condition throws; the other four frames must not ask at all.
    f.runner->StartRoutine(f.runner->Until([&]() -> bool {
        ++asked;
        if (armed) throw std::runtime_error("gauge is gone");
        return false;
    }));
    armed = true;
    f.h.Frames(5);
    EXPECT_EQ(asked, 2);  // once when started, once when it threw
    EXPECT_EQ(log.Count("gauge is gone"), 1u);
    EXPECT_EQ(f.h.rt().RoutineCount(), 0u);
}

// Starts a routine that touches the component from its teardown hooks: it must never resume, since the
// component is gone by then (ASan reports the use after free otherwise).
class LateStarter : public Component {
    HH_COMPONENT(LateStarter)
  public:
    int resumed = 0;
    // Points at a counter outside the component, so that the test can read it after the component
    // is gone. `resumed` is the member whose use would touch freed memory.
    int* resumedOut = nullptr;
    void OnDisable() override { StartRoutine(Touch()); }
    void OnDestroy() override { StartRoutine(Touch()); }

  private:
    Routine Touch() {
        co_await nextFrame();
        ++resumed;
        if (resumedOut) ++*resumedOut;
    }
};

TEST(Routine, RoutinesStartedWhileAnObjectIsRemovedNeverResume) {
    // Declared before the runtime, so it is still there for a routine that wrongly resumes while
    // the runtime goes down.
    int resumed = 0;
    test::HeadlessRuntime h;
    h.AddScene("Next", nullptr);
    auto* removed = h.rt().CreateObject("Removed")->AddComponent<LateStarter>();
    removed->resumedOut = &resumed;
    // This one is left for the scene change to remove, while the other goes through Destroy: two
    // ways of teardown, each running the hooks that start a routine.
    auto* torn = h.rt().CreateObject("TornDown")->AddComponent<LateStarter>();
    torn->resumedOut = &resumed;
    h.Frame();
    h.rt().Destroy(&removed->gameObject());
    h.Frame();
    h.rt().LoadScene("Next");
    h.Frames(3);
    EXPECT_EQ(resumed, 0);
    EXPECT_EQ(h.rt().RoutineCount(), 0u);
}

}  // namespace
}  // namespace hh
