// The crane sequences on parts built in code: when each part is switched, in game time, and what the
// clock standing still does to them.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/menus/CraneRig.h"
#include "game/menus/MenuCraneSequence.h"
#include "game/menus/TimedAnimatorFlags.h"
#include "tests/support/HeadlessRuntime.h"

namespace hh {
namespace {

// Fixture shared by the tests below. `parts` maps each part's name to a plain pointer, so On() may
// only be asked about a part that still exists, and a second Part() under the same name replaces
// the first.
class CraneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetEcho(false);
        // The scene builds nothing of its own, so what a test finds in it is what the test made.
        h.AddScene("Menu", [](Runtime&, Scene&) {});
        h.Load("Menu");
    }
    // A crane part with a controller, switched off as the menu expects its parts.
    Ref<GameObject> Part(const std::string& name, bool animatorOn = false) {
        GameObject* o = h.rt().CreateObject(name);
        o->AddComponent<Animator>()->SetEnabled(animatorOn);
        parts[name] = o;
        return o;
    }
    // at() throws on a name that was never made, so a misspelt part fails the test instead of
    // reading as off.
    bool On(const std::string& name) { return parts.at(name)->GetComponent<Animator>()->enabled(); }
    // Runs frames until `t` seconds of game time have passed since the scene started.
    void RunTo(double t) {
        while (Time::SinceStart() + 1e-9 < t) h.Frame();
    }

    test::HeadlessRuntime h;
    std::map<std::string, GameObject*> parts;
};

// The sequence sits on a holder that stays inactive while its parts are filled in. A test may
// still swap parts before it activates the holder, and that activation is the moment the step
// times count from.
class MenuCraneTest : public CraneTest {
  protected:
    void SetUp() override {
        CraneTest::SetUp();
        holder = h.rt().CreateObject("Crane");
        holder->SetActive(false);
        crane = holder->AddComponent<MenuCraneSequence>();
        crane->CraneRotate90 = Part("CraneRotate90");
        crane->Rotate0 = Part("Rotate0");
        crane->Huk = Part("Huk");
        crane->Box1 = Part("Box1");
        crane->Box2 = Part("Box2");
        crane->lowerLoader = Part("lowerLoader");
        crane->MainLoader = Part("MainLoader");
        // The luggage starts as the reverse of what the swap leaves behind: the vehicle's hidden,
        // NewLuggage shown.
        crane->vehicleLuggae = h.rt().CreateObject("vehicleLuggae");
        crane->vehicleLuggae->SetActive(false);
        crane->NewLuggage = h.rt().CreateObject("NewLuggage");
    }
    // What has been switched on so far, in the menu's step order.
    std::vector<std::string> Started() {
        std::vector<std::string> out;
        // The swap counts only when both halves are done; with just one of them switched it reads
        // as not started.
        if (!crane->NewLuggage->activeSelf() && crane->vehicleLuggae->activeSelf()) out.push_back("swap");
        // The order is that of this list, not of the moments the parts came on, so comparing the
        // result shows which parts are on at that time and nothing about order within a step.
        for (const char* p : {"lowerLoader", "Huk", "CraneRotate90", "MainLoader", "Box1", "Box2", "Rotate0"})
            if (On(p)) out.push_back(p);
        return out;
    }

    GameObject* holder = nullptr;
    MenuCraneSequence* crane = nullptr;
};

TEST_F(MenuCraneTest, StartsItsPartsOneAfterAnotherOverSixteenSecondsOfGameTime) {
    holder->SetActive(true);
    using V = std::vector<std::string>;
    struct Moment {
        double t;
        V started;
    };
    // Most steps are bracketed 0.05 s either side: 1.95 and 2.05 pin the swap to 2 s, 15.95 and
    // 16.05 pin Rotate0 to 16 s. The steps at 10 and 13 s are only checked just after they are
    // due.
    const Moment moments[] = {
        {1.95, {}},
        {2.05, {"swap"}},
        {3.95, {"swap"}},
        {4.05, {"swap", "lowerLoader"}},
        {6.95, {"swap", "lowerLoader"}},
        {7.05, {"swap", "lowerLoader", "Huk", "CraneRotate90"}},
        {10.05, {"swap", "lowerLoader", "Huk", "CraneRotate90", "MainLoader"}},
        {13.05, {"swap", "lowerLoader", "Huk", "CraneRotate90", "MainLoader", "Box1", "Box2"}},
        {15.95, {"swap", "lowerLoader", "Huk", "CraneRotate90", "MainLoader", "Box1", "Box2"}},
        {16.05, {"swap", "lowerLoader", "Huk", "CraneRotate90", "MainLoader", "Box1", "Box2", "Rotate0"}},
    };
    // The times must ascend, because RunTo() only goes forward: for a moment already past it
    // returns without running a frame.
    for (const Moment& m : moments) {
        RunTo(m.t);
        EXPECT_EQ(Started(), m.started) << "at " << m.t << " s";
    }
    EXPECT_EQ(h.rt().RoutineCount(), 0u) << "the sequence ends after its last step";
}

TEST_F(MenuCraneTest, StandsStillWhileTheClockIsStopped) {
    holder->SetActive(true);
    // 5 s lies between the step at 4 s and the one at 7 s, so a clock that kept running would show
    // up as extra parts.
    RunTo(5.0);
    Time::SetTimeScale(0.0f);
    // Seconds() is needed here: at scale 0 the game time does not advance, and RunTo() would never
    // reach its target.
    h.Seconds(30.0);
    EXPECT_EQ(Started(), (std::vector<std::string>{"swap", "lowerLoader"}));
    Time::SetTimeScale(1.0f);
    h.Seconds(2.1);  // game time 7.1
    EXPECT_TRUE(On("Huk"));
}

TEST_F(MenuCraneTest, ReEnablingStartsOverWhileWhatWasSwitchedOnStaysOn) {
    holder->SetActive(true);
    // Past the steps at 2, 4 and 7 s, short of MainLoader at 10 s.
    RunTo(7.5);
    holder->SetActive(false);  // ends the running sequence
    // The swap is undone by hand so that the second run's own swap can be seen; the animators are
    // left on.
    crane->NewLuggage->SetActive(true);
    crane->vehicleLuggae->SetActive(false);
    // The clock goes on to 17.5 s, beyond every step the first run had left.
    h.Seconds(10.0);
    EXPECT_FALSE(On("MainLoader")) << "a stopped run switches nothing more";
    holder->SetActive(true);
    // The new run's steps count from its own start, not from the scene's, so later times are
    // offset by this.
    const double start = Time::SinceStart();
    RunTo(start + 1.95);
    EXPECT_TRUE(crane->NewLuggage->activeSelf()) << "the new run waits its first 2 s again";
    EXPECT_TRUE(On("lowerLoader") && On("Huk") && On("CraneRotate90"));
    RunTo(start + 2.05);
    EXPECT_FALSE(crane->NewLuggage->activeSelf());
    RunTo(start + 10.05);
    EXPECT_TRUE(On("MainLoader"));
}

TEST_F(MenuCraneTest, CraneMovermentRunsTheSequenceAgainAlongsideTheFirst) {
    holder->SetActive(true);
    RunTo(1.0);
    // The second run starts 1 s behind the first, so its last step falls at 17 s instead of 16 s.
    crane->CraneMoverment();
    EXPECT_EQ(h.rt().RoutineCount(), 2u);
    // Rotate0 is switched by the first run here; the second is still waiting for its last step.
    RunTo(16.05);
    EXPECT_TRUE(On("Rotate0"));
    RunTo(17.05);
    EXPECT_EQ(h.rt().RoutineCount(), 0u);
}

TEST_F(MenuCraneTest, APartWithoutAControllerIsNamedOnceAndTheRestGoesOn) {
    // Two kinds of bad part: an object without an Animator, and a reference that is not set. Each
    // has its own message.
    crane->Huk = h.rt().CreateObject("Bare Hook");
    crane->Box1 = nullptr;
    LogCapture log;
    holder->SetActive(true);
    RunTo(16.05);
    EXPECT_EQ(log.Count("CraneMainMenu on 'Crane': Huk ('Bare Hook') has no animation controller"), 1u);
    EXPECT_EQ(log.Count("CraneMainMenu on 'Crane': Box1 is not set"), 1u);
    // CraneRotate90 shares its step with Huk, and Box2 with Box1, so a bad part must not cut short
    // the rest of its own step, nor the steps after it.
    EXPECT_TRUE(On("CraneRotate90") && On("Box2") && On("Rotate0"));
}

// The parts begin in the opposite of the rest state, so each expectation after the first frame
// shows a change the rig made itself. itemOfOn is the exception: it starts hidden and must stay as
// it was.
TEST_F(CraneTest, LevelRigRestsWithEveryControllerOffAndOnlyTheWaitingCargoShown) {
    GameObject* holder = h.rt().CreateObject("Rig");
    holder->SetActive(false);
    auto* rig = holder->AddComponent<CraneRig>();
    // Parts that the scene left playing: the rest state switches them off.
    rig->CraneMove = Part("CraneMove", true);
    rig->CraneChain = Part("CraneChain", true);
    rig->CraneLowerLoader = Part("CraneLowerLoader", true);
    rig->CraneMainLoader = Part("CraneMainLoader", true);
    rig->CraneHuk = Part("CraneHuk", true);
    rig->RoopBox1 = Part("RoopBox1", true);
    rig->RoopBox2 = Part("RoopBox2", true);
    rig->CraneRotate = Part("CraneRotate", true);
    rig->CraneRotationReverse = Part("CraneRotationReverse", true);
    rig->Fade1 = Part("Fade1", true);
    rig->Fade2 = Part("Fade2", true);
    rig->LuggageOn = h.rt().CreateObject("LuggageOn");
    rig->LuggageOff = h.rt().CreateObject("LuggageOff");
    rig->LuggageOff->SetActive(false);
    rig->itemOfOn = h.rt().CreateObject("itemOfOn");
    rig->itemOfOn->SetActive(false);

    holder->SetActive(true);
    EXPECT_EQ(CraneRig::instance.get(), rig) << "published when created";
    // Code that looks at the parts between activation and the next frame still sees the scene's
    // settings, although the instance can already be reached.
    EXPECT_TRUE(On("CraneMove")) << "the rest state is taken before the first frame";
    h.Frame();
    for (const auto& [name, part] : parts) EXPECT_FALSE(On(name)) << name;
    EXPECT_FALSE(rig->LuggageOn->activeSelf());
    EXPECT_TRUE(rig->LuggageOff->activeSelf());
    EXPECT_FALSE(rig->itemOfOn->activeSelf()) << "left as the scene has it";

    // The instance is checked one frame after Destroy(); it must not go on pointing at a rig that
    // is gone.
    h.rt().Destroy(holder);
    h.Frame();
    EXPECT_EQ(CraneRig::instance.get(), nullptr);
}

// The gate stays inactive until its animator, parameters and spawn points are in place, so the
// flags' timing starts with everything set.
class FlagsTest : public CraneTest {
  protected:
    void SetUp() override {
        CraneTest::SetUp();
        GameObject* o = h.rt().CreateObject("Gate");
        o->SetActive(false);
        animator = o->AddComponent<Animator>();
        animator->parameters = {"abc", "abc2"};
        // `anim` is deliberately not filled in: the first test expects the component to have found
        // the Animator on its own object.
        flags = o->AddComponent<TimedAnimatorFlags>();
        first = h.rt().CreateObject("SpawnA");
        first->SetActive(false);
        second = h.rt().CreateObject("SpawnB");
        second->SetActive(false);
        flags->spawnpoint = first;
        flags->spawnpoint1 = second;
        o->SetActive(true);
    }
    Animator* animator = nullptr;
    TimedAnimatorFlags* flags = nullptr;
    GameObject* first = nullptr;
    GameObject* second = nullptr;
};

TEST_F(FlagsTest, RaisesItsFlagsAfterOneAndSixSecondsAndShowsTheSpawnPointsAfterThem) {
    RunTo(0.95);
    EXPECT_FALSE(animator->GetBool("abc"));
    EXPECT_EQ(flags->anim.get(), animator);
    RunTo(1.05);
    EXPECT_TRUE(animator->GetBool("abc"));
    // A spawn point follows its flag rather than the timer, so it gets one more frame to appear
    // after the flag is up.
    h.Frame();
    EXPECT_TRUE(first->activeSelf());
    EXPECT_FALSE(second->activeSelf());
    RunTo(5.95);
    EXPECT_FALSE(animator->GetBool("abc2"));
    RunTo(6.05);
    h.Frame();
    EXPECT_TRUE(animator->GetBool("abc2"));
    EXPECT_TRUE(second->activeSelf());
}

// Two separate mechanisms: the timer that raises the flags stops with the clock, while the look at
// the flags goes on every frame. Each flag shows only its own point, so "abc2" may come before
// "abc".
TEST_F(FlagsTest, TheClockStandingStillHoldsTheFlagsButAFlagRaisedElsewhereStillShowsItsPoint) {
    Time::SetTimeScale(0.0f);
    h.Seconds(10.0);
    EXPECT_FALSE(animator->GetBool("abc"));
    EXPECT_FALSE(first->activeSelf());
    animator->SetBool("abc2", true);  // the controller's own transitions may raise it
    h.Frame();
    EXPECT_TRUE(second->activeSelf());
    EXPECT_FALSE(first->activeSelf());
}

TEST_F(CraneTest, FlagsWithoutAControllerSayWhichObjectOnce) {
    LogCapture log;
    GameObject* o = h.rt().CreateObject("Bare");
    o->AddComponent<TimedAnimatorFlags>();
    // 7 s covers both flag times, 1 s and 6 s, so the count also shows that the second flag does
    // not repeat the message.
    h.Seconds(7.0);
    EXPECT_EQ(log.Count("animationfunctionality on 'Bare' has no animation controller"), 1u);
}

}  // namespace
}  // namespace hh
