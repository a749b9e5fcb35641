// The Animator: clips on transforms and component fields, parameters, transitions, and scaled time.
#include <gtest/gtest.h>

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimComponents.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/ContentSceneSource.h"
#include "tests/support/HeadlessRuntime.h"

namespace hh {
namespace {

using nlohmann::json;

// A stand-in for a UI image: the fields a fade animates.
class Tint : public Component {
    HH_COMPONENT(Tint)
  public:
    Color color = Color::White();
    float level = 0.0f;
    Vec2 size{1, 1};
    // These names are what a track property such as Tint.level is resolved by, so a field left out
    // here cannot be animated.
    static void describe(Describer<Tint>& d) {
        d.field("color", &Tint::color).field("level", &Tint::level).field("size", &Tint::size);
    }
};

class NotDescribed : public Component {
    HH_COMPONENT(NotDescribed)
  public:
    float level = 0;
};

AnimationTrack Track(std::string path, std::string property, std::vector<AnimationKey> keys) {
    return {std::move(path), std::move(property), std::move(keys)};
}

// Builds Crane/Arm/Hook with a Tint on the hook and an Animator on the crane. The raw pointers
// refer to objects of h's runtime, so they hold no longer than the rig does, and hook no longer
// than until a test destroys it.
struct Rig {
    test::HeadlessRuntime h;
    GameObject* crane;
    GameObject* hook;
    Animator* anim;

    // The animator is set up on an inactive object, as a scene file would build it, then switched on.
    explicit Rig(std::function<void(Animator&)> setup, bool enabled = true) {
        RegisterAnimComponents(ComponentRegistry::Global());
        ComponentRegistry::Global().Add<Tint>();
        crane = h.rt().CreateObject("Crane");
        crane->SetActive(false);
        hook = h.rt().CreateObject("Hook", h.rt().CreateObject("Arm", crane));
        hook->AddComponent<Tint>();
        anim = crane->AddComponent<Animator>();
        // Setup and SetEnabled both come before activation: the clips are then in place when the
        // animator starts, and one built with enabled = false writes no pose when the crane is
        // activated.
        setup(*anim);
        anim->SetEnabled(enabled);
        crane->SetActive(true);
    }
    Transform& arm() { return crane->transform().GetChild(0)->gameObject().transform(); }
    Tint& tint() { return *hook->GetComponent<Tint>(); }
};

// Moves x from 0 to 10 in one second, so 30 frames of 1/60 s give x = 5. The length of 0 lets the
// clip end at its last key.
AnimationClip Slide(bool loop) {
    return {"Slide", loop, 0.0f, {Track("", "localPosition", {{0, {0, 0, 0}}, {1, {10, 0, 0}}})}};
}

TEST(Animator, PlaysItsClipWhileEnabledAndHoldsThePoseWhenDisabled) {
    Rig r([](Animator& a) { a.clips = {Slide(false)}; });
    Transform& t = r.crane->transform();
    EXPECT_EQ(t.localPosition(), (Vec3{0, 0, 0})) << "the first pose is applied when it is enabled";
    r.h.Frames(30);
    EXPECT_NEAR(t.localPosition().x, 5.0f, 1e-3f);
    EXPECT_EQ(r.anim->currentState(), "Slide");

    r.anim->SetEnabled(false);
    r.h.Frames(30);
    EXPECT_NEAR(t.localPosition().x, 5.0f, 1e-3f);

    // Switched on again, it starts over.
    r.anim->SetEnabled(true);
    // No frame has run since the switch, so enabling itself must write the first pose.
    EXPECT_EQ(t.localPosition().x, 0.0f);
    r.h.Frames(90);
    EXPECT_EQ(t.localPosition().x, 10.0f) << "holds its last key";
    EXPECT_TRUE(r.anim->clipFinished());
    // Once held, the pose is left to others.
    t.SetLocalPosition({3.0f, t.localPosition().y, t.localPosition().z});
    r.h.Frames(2);
    EXPECT_EQ(t.localPosition().x, 3.0f);

    // Deactivating the object stops it too.
    r.anim->Play("Slide");
    // Play has already put x back to 0, and the 20 frames would bring it to about 3.3 if the
    // inactive object still animated.
    r.crane->SetActive(false);
    r.h.Frames(20);
    EXPECT_EQ(t.localPosition().x, 0.0f);
}

TEST(Animator, LoopingClipsStartOverAndLengthCanExceedTheKeys) {
    Rig r([](Animator& a) {
        a.clips = {Slide(true)};
        // The keys end at 1 s but the length is 2 s, so the loop period is 2 s and y rests at 4
        // for the second half.
        a.clips.push_back({"Pause", true, 2.0f, {Track("", "localPosition.y", {{0, {0}}, {1, {4}}})}});
    });
    r.h.Frames(90);
    EXPECT_NEAR(r.crane->transform().localPosition().x, 5.0f, 1e-3f);
    r.anim->Play("Pause");
    r.h.Frames(90);  // 1.5 s of a 2 s loop: past the last key, held until the loop ends
    EXPECT_EQ(r.crane->transform().localPosition().y, 4.0f);
    r.h.Frames(60);  // 0.5 s into the second run
    EXPECT_NEAR(r.crane->transform().localPosition().y, 2.0f, 1e-3f);
}

// Over thousands of frames and many loops of an awkward length, the pose is the one the clip's time wrapped
// by fmod gives, to the bit, and a restart part way through a loop starts from the clip's first key again.
TEST(Animator, ALoopingClipWrapsItsTimeExactlyLoopAfterLoop) {
    // Two keys share the time 0.2, which makes the pose jump there. The 0.7 s loop is nominally 42
    // frames, but neither 0.7 nor 1/60 is exact in binary, so rounding decides on which side of a
    // wrap a frame falls.
    const AnimationTrack track = Track(
        "", "localPosition", {{0, {0, 0, 0}}, {0.2f, {3, 1, 0}}, {0.2f, {5, 2, 0}}, {0.7f, {-1, 0, 4}}});
    Rig r([&](Animator& a) { a.clips = {{"Bob", true, 0.7f, {track}}}; });
    const Transform& t = r.crane->transform();
    double time = 0.0;
    for (int frame = 1; frame <= 3000; ++frame) {
        if (frame == 1234) {
            r.anim->Play("Bob");
            // Kept in step with Play, which starts the clip from 0; the frame below then advances
            // both by one delta.
            time = 0.0;
        }
        r.h.Frames(1);
        time += double(Time::DeltaTime());
        // The period is double(0.7f), the float clip length widened, because the double literal
        // 0.7 is a slightly different number and the exact comparison could then fail.
        const AnimationValue want = track.Sample(static_cast<float>(std::fmod(time, double(0.7f))));
        ASSERT_EQ(t.localPosition(), (Vec3{want.v[0], want.v[1], want.v[2]})) << "frame " << frame;
    }
}

// Sampling from the keys of the last call gives what a fresh search gives, whichever way time moves.
TEST(Animator, ATrackSampledFromItsLastKeysMatchesAFreshSearch) {
    const AnimationTrack track =
        Track("", "localPosition.x", {{0, {0}}, {0.5f, {2}}, {0.5f, {7}}, {1, {1}}, {1.5f, {4}}, {3, {-2}}});
    // The times move forward, then jump back from 5.0 to 0.49 and to -1.0, before the first key.
    // 0.5 falls where two keys meet and 5.0 lies past the last, so the hint left by one call often
    // does not suit the next.
    const float times[] = {0.1f, 0.2f, 0.5f, 0.75f, 1.0f, 2.9f, 3.0f, 5.0f, 0.49f, -1.0f, 1.2f, 0.5f, 0.0f};
    size_t hint = 0;
    for (float time : times) {
        const AnimationValue fresh = track.Sample(time);
        const AnimationValue hinted = track.Sample(time, hint);
        EXPECT_EQ(hinted.count, fresh.count) << time;
        EXPECT_EQ(hinted.v[0], fresh.v[0]) << time;
    }
}

TEST(Animator, TracksReachChildrenRotationsScalesAndSingleChannels) {
    Rig r([](Animator& a) {
        // After 60 frames, or 1 s, the arm has turned 90 of its 180 degrees, the hook is on its
        // middle key y = 1, its scale is 1 + 1/2 = 1.5 and its z angle 45. The scale keys are
        // listed last first, so 1.5 also shows that list order does not matter.
        a.clips = {{"Swing",
                    false,
                    0.0f,
                    {Track("Arm", "localEulerAngles", {{0, {0, 0, 0}}, {2, {0, 180, 0}}}),
                     Track("Arm/Hook", "localPosition.y", {{0, {5}}, {1, {1}}, {2, {3}}}),
                     Track("Arm/Hook", "localScale", {{2, {2, 2, 2}}, {0, {1, 1, 1}}}),  // keys in any order
                     Track("Arm/Hook", "localEulerAngles.z", {{0, {0}}, {2, {90}}})}}};
    });
    r.hook->transform().SetLocalPosition({7, 0, 7});
    r.h.Frames(60);
    EXPECT_NEAR(r.arm().localEulerAngles().y, 90.0f, 0.01f);
    EXPECT_NEAR(r.hook->transform().localPosition().y, 1.0f, 1e-3f);
    EXPECT_EQ(r.hook->transform().localPosition().x, 7.0f) << "a channel leaves the other components alone";
    EXPECT_NEAR(r.hook->transform().localScale().x, 1.5f, 1e-3f);
    EXPECT_NEAR(r.hook->transform().localEulerAngles().z, 45.0f, 0.01f);
    r.h.Frames(60);
    EXPECT_NEAR(r.arm().localEulerAngles().y, 180.0f, 0.01f);
    EXPECT_NEAR(r.hook->transform().localPosition().y, 3.0f, 1e-3f);
}

TEST(Animator, ColourAndFieldTracksGoThroughTheComponentsDescription) {
    Rig r([](Animator& a) {
        a.clips = {{"Fade",
                    false,
                    0.0f,
                    {Track("Arm/Hook", "Tint.color", {{0, {0, 0, 0, 0}}, {1, {0, 0, 0, 1}}}),
                     Track("Arm/Hook", "Tint.level", {{0, {10}}, {1, {20}}}),
                     Track("Arm/Hook", "Tint.size.y", {{0, {1}}, {1, {3}}})}}};
    });
    // Half of the second gives alpha 0.5, level 10 + 5 = 15 and size.y 1 + 1 = 2; size.x has no
    // track and keeps its 1.
    r.h.Frames(30);
    EXPECT_NEAR(r.tint().color.a, 0.5f, 1e-3f);
    EXPECT_EQ(r.tint().color.r, 0.0f);
    EXPECT_NEAR(r.tint().level, 15.0f, 1e-3f);
    EXPECT_NEAR(r.tint().size.y, 2.0f, 1e-3f);
    EXPECT_EQ(r.tint().size.x, 1.0f);
    r.h.Frames(60);
    EXPECT_EQ(r.tint().color, (Color{0, 0, 0, 1}));

    // An alpha-only fade keeps the colour.
    Rig alpha([](Animator& a) {
        a.clips = {{"Out", false, 0.0f, {Track("Arm/Hook", "Tint.color.a", {{0, {1}}, {1, {0}}})}}};
    });
    // Set after the rig has applied its first pose, so g = 0.5 can only survive if the track
    // writes alpha alone. After 45 frames alpha is 1 - 0.75 = 0.25.
    alpha.tint().color = {1, 0.5f, 0.25f, 1};
    alpha.h.Frames(45);
    EXPECT_NEAR(alpha.tint().color.a, 0.25f, 1e-3f);
    EXPECT_EQ(alpha.tint().color.g, 0.5f);
}

TEST(Animator, StandsStillAtTimeScaleZero) {
    Rig r([](Animator& a) { a.clips = {Slide(false)}; });
    r.h.Frames(30);
    r.h.rt().SetTimeScale(0.0f);
    // Play still applies the first pose while time stands still, which takes x from 5 to 0; the
    // 120 frames then add nothing.
    r.anim->Play("Slide");
    r.h.Frames(120);
    EXPECT_EQ(r.crane->transform().localPosition().x, 0.0f);
    EXPECT_EQ(r.anim->stateTime(), 0.0f);
    r.h.rt().SetTimeScale(2.0f);
    r.h.Frames(15);
    EXPECT_NEAR(r.crane->transform().localPosition().x, 5.0f, 1e-3f);
}

// Each clip is one key on x, so x tells which one is showing: 0, 1 or 2. The length gives Lower
// and Lift a duration that their single key at 0 does not.
std::vector<AnimationClip> ThreeClips() {
    auto at = [](const char* name, float x, float length) {
        return AnimationClip{name, false, length, {Track("", "localPosition.x", {{0, {x}}})}};
    };
    return {at("Idle", 0, 0), at("Lower", 1, 1.0f), at("Lift", 2, 0.5f)};
}

TEST(Animator, ParametersTriggerTransitionsAndReadBack) {
    Rig r([](Animator& a) {
        a.clips = ThreeClips();
        a.states = {{"Idle", "Idle"}, {"Lower", "Lower"}, {"Lift", "Lift"}};
        // The fields are from, to, parameter, wanted value and after-clip. An empty from matches
        // whichever state is current, so Load going false leads back to Idle from Lower.
        a.transitions = {{"Idle", "Lower", "Load", true, false}, {"", "Idle", "Load", false, false}};
        a.parameters = {"Load", "Spare"};
    });
    EXPECT_EQ(r.anim->currentState(), "Idle");
    EXPECT_FALSE(r.anim->GetBool("Load"));
    EXPECT_FALSE(r.anim->GetBool("Nothing"));
    r.h.Frames(5);
    EXPECT_EQ(r.anim->currentState(), "Idle");

    r.anim->SetBool("Load", true);
    EXPECT_TRUE(r.anim->GetBool("Load"));
    r.h.Frame();
    EXPECT_EQ(r.anim->currentState(), "Lower");
    EXPECT_EQ(r.crane->transform().localPosition().x, 1.0f)
        << "the new state's pose shows in the frame it starts";
    r.h.Frames(3);
    EXPECT_EQ(r.anim->currentState(), "Lower") << "a true parameter does not re-enter the state";

    r.anim->SetBool("Spare", true);
    r.anim->SetBool("Load", false);  // the any-state transition back
    r.h.Frame();
    EXPECT_EQ(r.anim->currentState(), "Idle");

    // Parameters keep their values while the animator is off; it restarts at its initial state.
    r.anim->SetEnabled(false);
    // Set while off, Load takes no effect until the first frame after the restart in Idle, which
    // then moves on to Lower.
    r.anim->SetBool("Load", true);
    r.anim->SetEnabled(true);
    EXPECT_TRUE(r.anim->GetBool("Load"));
    EXPECT_TRUE(r.anim->GetBool("Spare"));
    EXPECT_EQ(r.anim->currentState(), "Idle");
    r.h.Frame();
    EXPECT_EQ(r.anim->currentState(), "Lower");
}

TEST(Animator, AfterClipTransitionsChainWithExactTime) {
    Rig r([](Animator& a) {
        a.clips = ThreeClips();
        a.states = {{"Lower", "Lower"}, {"Lift", "Lift"}, {"Done", ""}};
        // An empty parameter means the end of the clip is enough, while Lift to Done needs both
        // the end of the clip and Go. Done has no clip.
        a.transitions = {{"Lower", "Lift", "", true, true}, {"Lift", "Done", "Go", true, true}};
        a.parameters = {"Go"};
    });
    r.h.Frames(59);
    EXPECT_EQ(r.anim->currentState(), "Lower");
    r.h.Frame();
    EXPECT_EQ(r.anim->currentState(), "Lift");
    EXPECT_LT(r.anim->stateTime(), 1e-3f) << "the time left over carries into the next state";
    // One second is twice Lift's 0.5 s, so the clip ends and waits for Go. That waiting time must
    // not count towards Done, whose stateTime starts at exactly 0.
    r.h.Frames(60);
    EXPECT_EQ(r.anim->currentState(), "Lift") << "finished, but the parameter is not up";
    EXPECT_TRUE(r.anim->clipFinished());
    r.anim->SetBool("Go", true);
    r.h.Frame();
    EXPECT_EQ(r.anim->currentState(), "Done");
    EXPECT_EQ(r.anim->stateTime(), 0.0f) << "nothing carries over once the clip sat finished";
}

TEST(Animator, DisabledInTheSceneItTouchesNothingUntilSwitchedOn) {
    Rig r([](Animator& a) { a.clips = {Slide(false)}; }, /*enabled=*/false);
    r.crane->transform().SetLocalPosition({4, 4, 4});
    r.h.Frames(30);
    EXPECT_EQ(r.crane->transform().localPosition(), (Vec3{4, 4, 4}));
    r.anim->SetEnabled(true);
    r.h.Frames(30);
    EXPECT_NEAR(r.crane->transform().localPosition().x, 5.0f, 1e-3f);
}

TEST(Animator, AnimatorMadeOnAnActiveObjectTakesItsClipsAtItsFirstFrame) {
    test::HeadlessRuntime h;
    // AddComponent on an active object enables the animator before it has clips, so it has nothing
    // to bind until the first frame.
    auto* a = h.rt().CreateObject("Late")->AddComponent<Animator>();
    a->clips = {Slide(false)};
    h.Frames(31);  // the first frame binds and shows time 0
    EXPECT_NEAR(a->transform().localPosition().x, 5.0f, 1e-3f);
}

TEST(Animator, DefinitionProblemsAreLoggedOnceAndSkipped) {
    // Capture has to begin before the rig, as building it activates the animator and that logs the
    // definition problems.
    LogCapture log;
    Rig r([](Animator& a) {
        // The unknown names localPositon and Tint.colour are deliberate. Nine of the ten tracks
        // are each wrong in one way; only the last can play, and it gives x = 8 * 0.5 = 4 after 30
        // frames. The unknown initial state must not prevent that, so the animator falls back to
        // Bad.
        a.clips = {
            {"Bad",
             false,
             1.0f,
             {Track("Arm/Nope", "localPosition", {{0, {1, 1, 1}}}),
              Track("", "localPositon", {{0, {1, 1, 1}}}), Track("", "localPosition", {{0, {1, 1}}}),
              Track("", "localPosition.w", {{0, {1}}}), Track("", "localScale", {{0, {1, 1, 1}}, {1, {2}}}),
              Track("", "localScale", {}), Track("Arm/Hook", "Tint.colour", {{0, {1}}}),
              Track("Arm/Hook", "Tint.level", {{0, {1, 2, 3}}}),
              Track("Arm/Hook", "Missing.level", {{0, {1}}}),
              Track("", "localPosition.x", {{0, {0}}, {1, {8}}})}}};
        a.states = {{"Bad", "Bad"}, {"Ghost", "NoSuchClip"}};
        a.transitions = {{"Bad", "Nowhere", "x", true, false}};
        a.initialState = "Missing";
    });
    r.h.Frames(30);
    EXPECT_NEAR(r.crane->transform().localPosition().x, 4.0f, 1e-3f) << "the sound track still plays";
    for (const char* what :
         {"no child \"Arm/Nope\"", "unknown property", "needs keys of 3 numbers", "only x, y and z",
          "keys have values of different sizes", "has no keys", "Tint has no field \"colour\"",
          "does not take keys of 3 numbers", "has no Missing", "unknown clip \"NoSuchClip\"",
          "names an unknown state", "unknown initial state \"Missing\""}) {
        EXPECT_EQ(log.Count(what), 1u) << what;
    }
    EXPECT_TRUE(log.Contains("Animator on 'Crane': clip \"Bad\" track 0 (\"Arm/Nope\" localPosition)"));
    size_t lines = log.Warnings();
    r.anim->SetEnabled(false);
    r.anim->SetEnabled(true);
    EXPECT_EQ(log.Warnings(), lines) << "a re-enable does not repeat them";
    r.anim->SetBool("Typo", true);
    r.anim->SetBool("Typo", false);
    r.anim->Play("Nowhere");
    EXPECT_EQ(log.Count("no parameter \"Typo\""), 1u);
    EXPECT_EQ(log.Count("Play: no state \"Nowhere\""), 1u);
    r.anim->SetEnabled(false);
    r.anim->Play("Bad");
    EXPECT_EQ(log.Count("Play(\"Bad\"): the animator is switched off"), 1u);
}

TEST(Animator, FieldsOfUnregisteredTypesAndVanishedTargetsAreReported) {
    LogCapture log;
    Rig r([](Animator& a) {
        a.transform().Find("Arm/Hook")->gameObject().AddComponent<NotDescribed>();
        a.clips = {{"C",
                    false,
                    1.0f,
                    {Track("Arm/Hook", "NotDescribed.level", {{0, {1}}}),
                     Track("Arm/Hook", "localPosition.x", {{0, {0}}, {1, {1}}})}}};
    });
    EXPECT_EQ(log.Count("NotDescribed is not a registered component type"), 1u);
    // Losing the target after binding must be noticed while playing: three frames follow, yet the
    // line may appear only once.
    r.h.rt().Destroy(r.hook);
    r.h.Frames(3);
    EXPECT_EQ(log.Count("animated object \"Arm/Hook\" is gone"), 1u);
}

// ---- the scene-file shape

const char* kCraneJson = R"({
  "clips": [
    {"name": "Idle", "loop": true, "tracks": [{"path": "Arm", "property": "localEulerAngles.y", "keys": [[0, 0]]}]},
    {"name": "Swing", "tracks": [
      {"path": "Arm", "property": "localEulerAngles", "keys": [[0, [0, 0, 0]], [2, [0, 90, 0]]]},
      {"path": "Arm/Hook", "property": "Tint.color", "keys": [[0, "#ffffff"], [2, "#00000080"]]}
    ]}
  ],
  "states": [{"name": "Idle", "clip": "Idle"}, {"name": "Swing", "clip": "Swing", "speed": 2}],
  "transitions": [{"from": "Idle", "to": "Swing", "when": "Go"}, {"from": "Swing", "to": "Idle", "afterClip": true}],
  "parameters": ["Go"],
  "initialState": "Idle",
  "speed": 1
})";

TEST(Animator, SceneFileShapeReadsAndPlays) {
    Rig r([](Animator& a) {
        const json def = json::parse(kCraneJson);
        // ASSERT_TRUE returns from the lambda alone, so a field that fails ends the setup and not
        // the test.
        for (auto it = def.begin(); it != def.end(); ++it)
            ASSERT_TRUE(SetFieldValue(a, it.key(), it.value())) << it.key();
    });
    ASSERT_EQ(r.anim->clips.size(), 2u);
    EXPECT_EQ(r.anim->clips[1].tracks[1].keys[1].value, (std::vector<float>{0, 0, 0, 128 / 255.0f}));
    EXPECT_TRUE(r.anim->transitions[0].is) << "\"is\" defaults to true";
    r.anim->SetBool("Go", true);
    // This frame enters Swing at time 0. Clearing Go afterwards keeps Idle from starting Swing
    // again once the clip is over.
    r.h.Frame();
    EXPECT_EQ(r.anim->currentState(), "Swing");
    r.anim->SetBool("Go", false);
    r.h.Frames(30);  // 0.5 s at speed 2: half way
    // 90 / 2 = 45 degrees, and red is half way from 1 to 0.
    EXPECT_NEAR(r.arm().localEulerAngles().y, 45.0f, 0.01f);
    EXPECT_NEAR(r.tint().color.r, 0.5f, 1e-3f);
    // 30 frames finish the clip and the extra one leaves room for rounding; Idle's own track then
    // puts the arm back to 0.
    r.h.Frames(31);
    EXPECT_EQ(r.anim->currentState(), "Idle");
    EXPECT_NEAR(r.arm().localEulerAngles().y, 0.0f, 0.01f);

    // Written back in the same shape.
    EXPECT_EQ(GetFieldValue(*r.anim, "clips")->at(1)["tracks"][0]["keys"][1],
              json::parse("[2.0, [0.0, 90.0, 0.0]]"));
    // A value of one number is written bare, not as an array of one.
    EXPECT_EQ(GetFieldValue(*r.anim, "clips")->at(0)["tracks"][0]["keys"][0], json::parse("[0.0, 0.0]"));
}

TEST(Animator, BadKeysAreRefusedWithALine) {
    RegisterAnimComponents(ComponentRegistry::Global());
    test::HeadlessRuntime h;
    auto* a = h.rt().CreateObject("Fader")->AddComponent<Animator>();
    struct Case {
        const char* keys;
        const char* line;
    };
    // A value may hold one to four numbers, so five and none are both refused, as are a time given
    // as text, a negative time, a bad colour and an object.
    for (Case c : {Case{"[[0]]", "expected a key [seconds, value]"}, Case{"[[\"0\", 1]]", "expected a key"},
                   Case{"[[-1, 1]]", "key time -1 is not a number of seconds from 0"},
                   Case{"[[0, [1, 2, 3, 4, 5]]]", "expected a key"}, Case{"[[0, []]]", "expected a key"},
                   Case{"[[0, \"#zz0000\"]]", "expected"}, Case{"[[0, {\"x\": 1}]]", "expected a key"}}) {
        // A fresh capture for each case keeps the count of 1 from including earlier cases.
        LogCapture log;
        json clips =
            json::parse(std::string(R"([{"name": "F", "tracks": [{"property": "localScale", "keys": )") +
                        c.keys + "}]}]");
        EXPECT_FALSE(SetFieldValue(*a, "clips", clips)) << c.keys;
        EXPECT_EQ(log.Count(c.line), 1u) << c.keys;
        EXPECT_TRUE(log.Contains("field \"clips")) << c.keys;
        EXPECT_TRUE(a->clips.empty()) << "a refused value leaves the field as it was";
    }
}

TEST(Animator, PlaysFromASceneFile) {
    RegisterAnimComponents(ComponentRegistry::Global());
    ComponentRegistry::Global().Add<Tint>();
    LogCapture log;
    test::HeadlessRuntime h;
    ContentSceneSource content(HH_SOURCE_DIR "/tests/engine/anim/fixtures/content");
    content.Install(h.rt());
    ASSERT_TRUE(h.rt().LoadSceneNow("Crane Yard"));
    EXPECT_EQ(log.Warnings(), 0u);
    auto* crane = h.rt().Find("Crane")->GetComponent<Animator>();
    Transform& hook = h.rt().FindPath("Crane/Arm/Hook")->transform();
    EXPECT_EQ(hook.localPosition().y, 6.0f);
    crane->SetBool("Load", true);
    h.Frames(30);
    EXPECT_EQ(crane->currentState(), "Swing");
    // The first of the 30 frames makes the transition and shows time 0, which leaves 29. The
    // expected 4 + 4/60 equals 6 - 4 * 29/60.
    EXPECT_NEAR(hook.localPosition().y, 4.0f + 4.0f / 60.0f, 1e-3f) << "29 frames into the swing";
    crane->SetBool("Load", false);
    h.Frames(120);
    EXPECT_EQ(crane->currentState(), "Rest");
    EXPECT_NEAR(hook.parent()->localEulerAngles().y, 0.0f, 0.01f);

    // The fade sits switched off until the game turns it on.
    GameObject* fade = h.rt().Find("Fade");
    EXPECT_EQ(fade->GetComponent<Tint>()->color.a, 1.0f);
    fade->GetComponent<Animator>()->SetEnabled(true);
    // Switching on starts the clip at once, so all 15 frames advance the fade, where the swing
    // above spent one on its transition.
    h.Frames(15);
    EXPECT_NEAR(fade->GetComponent<Tint>()->color.a, 0.5f, 1e-3f);
    EXPECT_EQ(log.Warnings(), 0u);
}

}  // namespace
}  // namespace hh
