/*
 * Plays keyframed clips on an object and its children through a small state machine. Rebind turns
 * the described clips, states and transitions into working tables that refer to each other by
 * index, and enters the starting state. Each Update then advances the state's time, takes at most
 * one transition and poses the objects through Apply, which samples every working track and writes
 * a transform or a component field. A track that cannot be bound or written is reported or marked
 * broken and skipped, while the others play on. Euler angles are gathered per object and written
 * as one rotation after all tracks.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/ComponentRegistry.h"

namespace hh {

// ============================================================================================ description

void AnimatorState::describe(Describer<AnimatorState>& d) {
    d.field("name", &AnimatorState::name)
        .field("clip", &AnimatorState::clip)
        .field("speed", &AnimatorState::speed);
}

void AnimatorTransition::describe(Describer<AnimatorTransition>& d) {
    d.field("from", &AnimatorTransition::from)
        .field("to", &AnimatorTransition::to)
        .field("when", &AnimatorTransition::when)
        .field("is", &AnimatorTransition::is)
        .field("afterClip", &AnimatorTransition::afterClip);
}

void Animator::describe(Describer<Animator>& d) {
    d.field("clips", &Animator::clips)
        .field("states", &Animator::states)
        .field("transitions", &Animator::transitions)
        .field("parameters", &Animator::parameters)
        .field("initialState", &Animator::initialState)
        .field("speed", &Animator::speed);
    d.operation("Play", &Animator::Play);
}

// ============================================================================================ parameters

int Animator::FindParameter(const std::string& name) const {
    for (size_t i = 0; i < params_.size(); ++i)
        if (params_[i].name == name) return static_cast<int>(i);
    return -1;
}

// Finds or appends the parameter and returns its index, which transitions keep. Entries are not
// removed on a rebind, so a value set before the animator was enabled is still there afterwards.
// `used` can only be switched on here; Rebind clears it.
int Animator::AddParameter(const std::string& name, bool used) {
    int i = FindParameter(name);
    if (i < 0) {
        params_.push_back({name, false, used});
        return static_cast<int>(params_.size()) - 1;
    }
    params_[static_cast<size_t>(i)].used |= used;
    return i;
}

void Animator::SetBool(const std::string& name, bool value) {
    int i = FindParameter(name);
    if (i < 0) {
        // Not known yet (a definition not bound yet, or a name nothing uses): keep it all the same.
        i = AddParameter(name, false);
    }
    Parameter& p = params_[static_cast<size_t>(i)];
    // Before the first binding there are no states and nothing can be said about which names are
    // used, so the warning waits until there are.
    if (!p.used && !states_.empty())
        Problem("SetBool: no parameter \"" + name + "\" (none is declared and no transition uses it)",
                Log::Level::Warning);
    p.value = value;
}

bool Animator::GetBool(const std::string& name) const {
    int i = FindParameter(name);
    return i >= 0 && params_[static_cast<size_t>(i)].value;
}

// ============================================================================================ binding

// Each problem is logged once per animator, however often it is re-enabled.
void Animator::Problem(const std::string& text, Log::Level level) {
    std::string where = attached() ? gameObject().Path() : std::string("(detached)");
    std::string line = "Animator on '" + where + "': " + text;
    if (reported_.insert(line).second) Log::Write(level, line);
}

namespace {

int ChannelIndex(char c) {
    switch (c) {
        case 'x':
        case 'r':
            return 0;
        case 'y':
        case 'g':
            return 1;
        case 'z':
        case 'b':
            return 2;
        case 'w':
        case 'a':
            return 3;
        default:
            return -1;
    }
}

// Splits a trailing ".x" (".r", ...) off `name`; -1 when there is none.
int SplitChannel(std::string& name) {
    // The length test demands at least one character before the dot. "localPosition.y" becomes
    // "localPosition" with channel 1, while "localPosition" comes back unchanged with -1.
    if (name.size() > 2 && name[name.size() - 2] == '.') {
        int c = ChannelIndex(name.back());
        if (c >= 0) {
            name.resize(name.size() - 2);
            return c;
        }
    }
    return -1;
}

}  // namespace

// Resolves one track to the object, component and field it drives, so that playing needs no lookup
// by path or type name. On failure the binding stays in its clip, marked broken, and Apply passes
// over it.
void Animator::Bind(Binding& b, const std::string& clipName, size_t trackIndex) {
    const AnimationTrack& t = b.track;
    std::string label = "clip \"" + clipName + "\" track " + std::to_string(trackIndex) + " (\"" + t.path +
                        "\" " + t.property + ")";
    auto fail = [&](const std::string& why) {
        Problem(label + ": " + why);
        b.broken = true;
    };
    size_t width = t.Width();
    // Width is 0 for an empty track as well as for mixed sizes, so the empty case is told apart
    // first to give the right message.
    if (t.keys.empty()) return fail("has no keys");
    if (width == 0) return fail("keys have values of different sizes");

    Transform* at = t.path.empty() ? &transform() : transform().Find(t.path);
    if (!at) return fail("no child \"" + t.path + "\"");
    b.object = &at->gameObject();

    // The channel is cut off one copy only. A component field is looked up by its full name first,
    // which needs the uncut text.
    std::string property = t.property;
    std::string whole = property;
    b.channel = SplitChannel(property);
    if (property == "localPosition" || property == "localEulerAngles" || property == "localScale") {
        if (b.channel > 2) return fail("a position, rotation or scale has only x, y and z");
        size_t want = b.channel >= 0 ? 1 : 3;
        if (width != want)
            return fail("needs keys of " + std::to_string(want) + (want == 1 ? " number" : " numbers"));
        if (property == "localPosition") b.target = Target::Position;
        if (property == "localScale") b.target = Target::Scale;
        if (property == "localEulerAngles") {
            b.target = Target::Euler;
            // Tracks that turn the same object share one slot. Separate tracks for
            // localEulerAngles.x and localEulerAngles.y then change the same three angles instead
            // of overwriting each other's rotation.
            auto slot = std::find_if(eulers_.begin(), eulers_.end(),
                                     [&](const EulerSlot& e) { return e.object.get() == b.object.get(); });
            if (slot == eulers_.end()) {
                eulers_.push_back({b.object, at->localEulerAngles(), false});
                slot = eulers_.end() - 1;
            }
            b.euler = static_cast<int>(slot - eulers_.begin());
        }
        return;
    }

    // "ComponentType.field[.channel]"
    b.target = Target::Field;
    // The first dot ends the type name and the rest is the field path: "Image.color.a" gives
    // "Image" and "color.a".
    size_t dot = whole.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == whole.size())
        return fail(
            "unknown property; use localPosition, localEulerAngles, localScale or ComponentType.field");
    std::string typeName = whole.substr(0, dot);
    std::string field = whole.substr(dot + 1);
    Component* target = nullptr;
    for (const auto& c : at->gameObject().components())
        if (!c->IsRemoved() && typeName == c->TypeName()) {
            target = c.get();
            break;
        }
    if (!target) return fail("\"" + at->gameObject().Path() + "\" has no " + typeName);
    if (!ComponentRegistry::Global().TypeOf(*target))
        return fail(typeName + " is not a registered component type");
    b.component = target;

    // The whole field first: a record may well have a field named "x".
    if (auto value = GetFieldValue(*target, field)) {
        // The split above may have taken the end of the field's name for a channel; the field
        // exists under its full name, so that channel is dropped.
        b.channel = -1;
        b.field = field;
        size_t size = value->is_number() ? 1 : (value->is_array() ? value->size() : 0);
        if (size == 0 || (value->is_number() && width != 1) || (value->is_array() && width > size))
            return fail("field \"" + field + "\" does not take keys of " + std::to_string(width) +
                        " numbers");
        return;
    }
    std::string base = field;
    int channel = SplitChannel(base);
    auto value = channel >= 0 ? GetFieldValue(*target, base) : std::nullopt;
    if (!value) return fail(typeName + " has no field \"" + field + "\"");
    // A channel must exist in the value as it is now: ".z" is index 2 and fails on a value of two
    // numbers.
    if (!value->is_array() || static_cast<size_t>(channel) >= value->size())
        return fail("field \"" + base + "\" has no channel " + field.substr(field.size() - 1));
    if (width != 1) return fail("a channel needs keys of 1 number");
    b.field = base;
    b.channel = channel;
}

// Builds the working tables anew from the described data. The order matters: states look up clips
// by index, transitions look up states, and entering the first state poses the object with all of
// them. Parameter values survive, only their `used` marks are worked out again.
void Animator::Rebind() {
    boundClips_.clear();
    states_.clear();
    transitions_.clear();
    eulers_.clear();
    for (auto& p : params_) p.used = false;
    for (const auto& name : parameters) AddParameter(name, true);

    for (const AnimationClip& c : clips) {
        Clip clip;
        clip.name = c.name;
        clip.loop = c.loop;
        clip.duration = std::max(0.0f, c.Duration());
        for (size_t i = 0; i < c.tracks.size(); ++i) {
            Binding b;
            // The binding holds its own copy of the track, so sorting leaves the described clip as
            // written and later edits to it have no effect until the next Rebind.
            b.track = c.tracks[i];
            b.track.SortKeys();
            Bind(b, c.name, i);
            clip.bindings.push_back(std::move(b));
        }
        boundClips_.push_back(std::move(clip));
    }
    auto clipIndex = [&](const std::string& name) {
        for (size_t i = 0; i < boundClips_.size(); ++i)
            if (boundClips_[i].name == name) return static_cast<int>(i);
        return -1;
    };

    // Without any states, every clip becomes a state of its own name at normal speed, so Play can
    // be given a clip name.
    if (states.empty()) {
        for (size_t i = 0; i < boundClips_.size(); ++i)
            states_.push_back({boundClips_[i].name, static_cast<int>(i), 1.0f});
    } else {
        for (const AnimatorState& s : states) {
            State st{s.name, -1, s.speed};
            if (!s.clip.empty()) {
                st.clip = clipIndex(s.clip);
                if (st.clip < 0) Problem("state \"" + s.name + "\" plays unknown clip \"" + s.clip + "\"");
            }
            states_.push_back(st);
        }
    }
    for (const AnimatorTransition& t : transitions) {
        Transition tr;
        // An empty `from` means any state and is stored as -1. FindState also answers -1 for an
        // unknown name, so the check below looks at the text too; otherwise a misspelt name would
        // turn into "from any state".
        tr.from = t.from.empty() ? -1 : FindState(t.from);
        tr.to = FindState(t.to);
        std::string label = "transition \"" + t.from + "\" -> \"" + t.to + "\"";
        if ((!t.from.empty() && tr.from < 0) || tr.to < 0) {
            Problem(label + " names an unknown state");
            continue;
        }
        if (!t.when.empty()) tr.parameter = AddParameter(t.when, true);
        tr.is = t.is;
        tr.afterClip = t.afterClip;
        transitions_.push_back(tr);
    }

    // The first state starts unless a known initial state is named. With no states at all the
    // index is -1, and Apply does nothing.
    int start = states_.empty() ? -1 : 0;
    if (!initialState.empty()) {
        int s = FindState(initialState);
        if (s < 0)
            Problem("unknown initial state \"" + initialState + "\"");
        else
            start = s;
    }
    Enter(start, 0.0f);
}

int Animator::FindState(const std::string& name) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

// ============================================================================================ playing

const std::string& Animator::currentState() const {
    // A static empty string, because the method returns a reference that must outlive the call.
    static const std::string kNone;
    return current_ >= 0 ? states_[static_cast<size_t>(current_)].name : kNone;
}

bool Animator::clipFinished() const {
    if (current_ < 0) return true;
    int clip = states_[static_cast<size_t>(current_)].clip;
    // A state without a clip counts as finished at once. The state's time is not wrapped for
    // looping clips, so one of those counts as finished from the end of its first round on.
    return clip < 0 || stateTime_ + kTimeSlack >= boundClips_[static_cast<size_t>(clip)].duration;
}

void Animator::Play(const std::string& stateName) {
    if (!isActiveAndEnabled()) {
        Problem("Play(\"" + stateName + "\"): the animator is switched off", Log::Level::Warning);
        return;
    }
    int s = FindState(stateName);
    if (s < 0) {
        Problem("Play: no state \"" + stateName + "\"");
        return;
    }
    // Playing the state that is already current starts it again from 0.
    Enter(s, 0.0f);
}

void Animator::OnEnable() {
    // Every enable binds afresh and goes back to the starting state, so objects and components
    // that have changed while it was off are looked up again.
    Rebind();
}

void Animator::Enter(int state, double time) {
    current_ = state;
    stateTime_ = time;
    // Must be cleared before Apply, which returns at once while a final pose is held and would
    // never show the new state.
    holding_ = false;
    // Euler angles continue from where the object is now: the previous clip (or the scene) left it there.
    for (EulerSlot& e : eulers_)
        if (GameObject* o = e.object.get()) e.angles = o->transform().localEulerAngles();
    Apply();
}

bool Animator::TryTransition() {
    for (const Transition& t : transitions_) {
        // Transitions are tried in their written order and the first that fits wins. One from any
        // state is skipped while its target is already playing, since it would otherwise restart
        // that state every frame for as long as its parameter holds.
        if (t.from >= 0 ? t.from != current_ : t.to == current_) continue;
        if (t.parameter >= 0 && params_[static_cast<size_t>(t.parameter)].value != t.is) continue;
        if (t.afterClip && !clipFinished()) continue;
        // A clip that ran out during this step hands the rest of the step to the next state; one that sat
        // finished, waiting for a parameter, hands over nothing more than the step either.
        double carry = 0.0;
        if (t.afterClip && current_ >= 0) {
            int clip = states_[static_cast<size_t>(current_)].clip;
            double duration = clip >= 0 ? boundClips_[static_cast<size_t>(clip)].duration : 0.0;
            // A clip of 1 second that reaches 1.01 in a step of 0.02 has an excess of 0.01, and
            // the next state starts at 0.01. If it had been waiting since 1 and is now at 3, the
            // excess of 2 is larger than the step and the next state starts at 0.
            double excess = stateTime_ - duration;
            if (excess > 0.0 && excess <= lastStep_ + kTimeSlack) carry = excess;
        }
        Enter(t.to, carry);
        return true;
    }
    return false;
}

void Animator::Update() {
    // Enabled before any clips were given (made in code): take them now, showing time 0 this frame.
    if (boundClips_.empty() && !clips.empty()) {
        Rebind();
        return;
    }
    float stateSpeed = current_ >= 0 ? states_[static_cast<size_t>(current_)].speed : 1.0f;
    double dt = double(Time::DeltaTime()) * speed * stateSpeed;
    // Written as a negation so that a NaN stops here too, as does a negative speed: clips are not
    // played backwards.
    if (!(dt > 0.0)) return;  // time scale 0, speed 0: everything stands still
    stateTime_ += dt;
    lastStep_ = dt;
    // Enter has already posed the objects for the new state.
    if (TryTransition()) return;
    Apply();
}

void Animator::Apply() {
    // Once the final pose of a clip has been written, nothing more is written until the next
    // Enter, so other code can move the object from then on without being overruled.
    if (current_ < 0 || holding_) return;
    int clipIndex = states_[static_cast<size_t>(current_)].clip;
    // A state without a clip leaves everything as the previous state left it.
    if (clipIndex < 0) return;
    Clip& clip = boundClips_[static_cast<size_t>(clipIndex)];
    float t = static_cast<float>(stateTime_);
    if (clip.loop) {
        t = clip.duration > 0.0f
                ? static_cast<float>(LoopTime(stateTime_, double(clip.duration), clip.periods))
                : 0.0f;
    } else if (stateTime_ + kTimeSlack >= clip.duration) {
        t = clip.duration;
        holding_ = true;  // this last pose is the final one
    }
    // Rotation tracks only change the angles in their slot during this loop. The rotations follow
    // in the loop below, once per object and only where a track has touched the slot, so an object
    // that this clip does not turn keeps its own rotation.
    for (Binding& b : clip.bindings)
        if (!b.broken) ApplyBinding(b, t);
    for (EulerSlot& e : eulers_) {
        if (!e.touched) continue;
        e.touched = false;
        if (GameObject* o = e.object.get()) o->transform().SetLocalRotation(Quat::Euler(e.angles));
    }
}

// fmod(time, duration), to the bit. With the right whole number of periods n, time - n * duration is
// fmod's result, which is always representable, so one fused multiply-add gives it exactly. The n of the
// last call is tried first and proven by the result landing in [0, duration): a wrong n cannot land there.
// Otherwise (a new loop, a restart) fmod answers and n is worked out again for the next call.
double Animator::LoopTime(double time, double duration, double& periods) {
    // For a duration of 2 and 3 remembered periods, time 7.5 gives 1.5 directly. Time 8.1 gives
    // 2.1, which is out of range, so fmod answers 0.1 and 4 periods are remembered. The sign test
    // rejects -0.0, which passes the >= 0 comparison.
    const double r = std::fma(-periods, duration, time);
    if (r >= 0.0 && !std::signbit(r) && r < duration) return r;
    const double m = std::fmod(time, duration);
    // A result that is not finite must not be remembered, or it would spoil the next call's first
    // try as well.
    periods = std::isfinite(m) ? std::round((time - m) / duration) : 0.0;
    return m;
}

void Animator::ApplyBinding(Binding& b, float time) {
    // The object can be destroyed while the clip plays. The binding is then marked broken, so it
    // is not tried again until the next Rebind.
    GameObject* o = b.object.get();
    if (!o) {
        Problem("animated object \"" + b.track.path + "\" is gone");
        b.broken = true;
        return;
    }
    AnimationValue v = b.track.Sample(time, b.keyHint);
    // With a channel only that component is replaced. This is why the cases below start from the
    // present value: a track on localPosition.y leaves x and z to whoever else moves them.
    auto write = [&](Vec3& into) {
        if (b.channel >= 0)
            into[b.channel] = v.v[0];
        else
            into = {v.v[0], v.v[1], v.v[2]};
    };
    Transform& t = o->transform();
    switch (b.target) {
        case Target::Position: {
            Vec3 p = t.localPosition();
            write(p);
            t.SetLocalPosition(p);
            break;
        }
        case Target::Scale: {
            Vec3 s = t.localScale();
            write(s);
            t.SetLocalScale(s);
            break;
        }
        case Target::Euler: {
            // Angles are kept in the slot and not read back from the transform each frame, since a
            // rotation does not determine its angles uniquely: a turn to 360 looks the same as 0.
            EulerSlot& e = eulers_[static_cast<size_t>(b.euler)];
            write(e.angles);
            e.touched = true;
            break;
        }
        case Target::Field: {
            Component* c = b.component.get();
            if (!c) {
                Problem(b.track.property + " on \"" + b.track.path + "\" is gone");
                b.broken = true;
                return;
            }
            nlohmann::json value;
            if (b.channel >= 0) {
                // The present value is fetched each time so that only the one channel changes:
                // animating a colour's alpha keeps the red, green and blue set by others. The
                // shape is checked again because it was last seen at binding.
                auto current = GetFieldValue(*c, b.field);
                if (!current || !current->is_array() || static_cast<size_t>(b.channel) >= current->size()) {
                    b.broken = true;
                    return;
                }
                value = std::move(*current);
                value[static_cast<size_t>(b.channel)] = v.v[0];
            } else if (v.count == 1) {
                value = v.v[0];
            } else {
                value = nlohmann::json::array();
                for (size_t i = 0; i < v.count; ++i) value.push_back(v.v[i]);
            }
            // A refused value has been logged by SetFieldValue; stop sending it every frame.
            if (!SetFieldValue(*c, b.field, value)) b.broken = true;
            break;
        }
    }
}

}  // namespace hh
