#pragma once
// Plays keyframed clips (AnimationClip.h) on its object and the object's children while it is enabled, in
// scaled game time: it stands still at time scale 0 and while disabled, and keeps the pose it reached.
//
// A tiny state machine picks the clip: each state plays one clip, and transitions move between states when a
// boolean parameter has a value and/or when the state's clip has played through. In a scene file:
//
//   {"type": "Animator",
//    "clips": [{"name": "Idle", "loop": true, "tracks": [...]},
//              {"name": "Lower", "tracks": [...]}, {"name": "Lift", "tracks": [...]}],
//    "states": [{"name": "Idle", "clip": "Idle"}, {"name": "Lower", "clip": "Lower"},
//               {"name": "Lift", "clip": "Lift", "speed": 0.5}],
//    "transitions": [{"from": "Idle", "to": "Lower", "when": "Load", "is": true},
//                    {"from": "Lower", "to": "Lift", "afterClip": true},
//                    {"from": "", "to": "Idle", "when": "Load", "is": false}],
//    "parameters": ["Load"],
//    "initialState": "Idle"}
//
// Without states, each clip is a state of its own name and the first clip plays: a fade needs only
// {"type": "Animator", "clips": [{"name": "Fade", "tracks": [...]}]}. A transition's "from" may be "" for any
// state (other than its target); "when" names a parameter (omitted: no parameter condition) that must equal
// "is" (default true); "afterClip" waits until the current clip has played through once. Transitions are
// tried in the order written; at most one fires per frame. After an "afterClip" transition the next state
// starts with the time left over, so chained clips keep exact time.
//
// Enabling the animator starts it at the initial state, time 0, and applies that pose at once; parameters
// keep their values through disabling. The definition (clips, states, transitions) is read when the animator
// is enabled: code that changes it on an enabled animator calls Rebind(). Problems in the definition (unknown
// clip, state, property, child or field; keys of differing widths) are logged once each, naming the object,
// and the faulty part is skipped. While a clip animates an object's Euler angles, the animator owns that
// object's local rotation.
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/data/Describer.h"

namespace hh {

struct AnimatorState {
    std::string name;
    std::string clip;  // "" plays nothing: the state has finished at once
    float speed = 1.0f;

    static void describe(Describer<AnimatorState>& d);
};

struct AnimatorTransition {
    std::string from;  // "" for any state
    std::string to;
    std::string when;  // parameter name, "" for none
    bool is = true;
    bool afterClip = false;

    static void describe(Describer<AnimatorTransition>& d);
};

class Animator : public Component {
    HH_COMPONENT(Animator)
  public:
    std::vector<AnimationClip> clips;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::vector<std::string> parameters;  // boolean parameters, false until set
    std::string initialState;             // "" for the first state
    float speed = 1.0f;

    static void describe(Describer<Animator>& d);

    // Boolean parameters by name. Names that neither `parameters` nor a transition mentions are still kept,
    // with one warning line, since they can never change what plays.
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;

    // Switches to a state (or, without states, a clip) at time 0. An unknown name, or an animator that is
    // switched off, logs a line and changes nothing.
    void Play(const std::string& stateName);
    // Reads the definition again and restarts at the initial state.
    void Rebind();

    // The state playing ("" when there is none) and its time in seconds (not wrapped for looping clips).
    const std::string& currentState() const;
    float stateTime() const { return static_cast<float>(stateTime_); }
    // Whether the current state's clip has played through at least once.
    bool clipFinished() const;

    void OnEnable() override;
    void Update() override;

  private:
    enum class Target { Position, Euler, Scale, Field };
    struct Binding {
        AnimationTrack track;  // a copy, keys sorted: later edits to `clips` wait for Rebind
        Target target = Target::Position;
        int channel = -1;  // -1: the whole value
        Ref<GameObject> object;
        Ref<Component> component;
        std::string field;  // for Field: the field path (without the channel)
        int euler = -1;     // for Euler: index into eulers_
        bool broken = false;
        size_t keyHint = 0;  // the pair of keys the last sample fell between
    };
    struct Clip {
        std::string name;
        bool loop = false;
        float duration = 0.0f;
        double periods = 0.0;  // whole loops played at the last look, a guess for LoopTime
        std::vector<Binding> bindings;
    };
    struct State {
        std::string name;
        int clip = -1;
        float speed = 1.0f;
    };
    struct Transition {
        int from = -1;  // -1: any state
        int to = -1;
        int parameter = -1;
        bool is = true;
        bool afterClip = false;
    };
    struct EulerSlot {
        Ref<GameObject> object;
        Vec3 angles;
        bool touched = false;
    };
    struct Parameter {
        std::string name;
        bool value = false;
        bool used = false;  // declared or named by a transition
    };

    void Bind(Binding& b, const std::string& clipName, size_t trackIndex);
    int FindState(const std::string& name) const;
    int FindParameter(const std::string& name) const;
    int AddParameter(const std::string& name, bool used);
    void Enter(int state, double time);
    bool TryTransition();
    void Apply();
    static double LoopTime(double time, double duration, double& periods);
    void ApplyBinding(Binding& b, float time);
    void Problem(const std::string& text, Log::Level level = Log::Level::Error);

    std::vector<Clip> boundClips_;
    std::vector<State> states_;
    std::vector<Transition> transitions_;
    std::vector<Parameter> params_;
    std::vector<EulerSlot> eulers_;
    // Frame steps of 1/60 s add up to a hair under a whole second in float; time is kept in double and
    // compared with this much slack, so a 1 s clip ends on the 60th frame.
    static constexpr double kTimeSlack = 1e-6;

    int current_ = -1;
    double stateTime_ = 0.0;
    double lastStep_ = 0.0;  // the step that took stateTime_ where it is
    bool holding_ = false;   // a finished clip that does not loop: its last pose is applied, nothing changes
    std::unordered_set<std::string> reported_;
};

}  // namespace hh
