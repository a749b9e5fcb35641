/*
 * Runs timed changes of a float and hands each new value to a callback. Float builds an entry,
 * Tweens advances the live ones by the scaled step, and Advance applies the value and runs the
 * completion callback. SliderValue builds on Float for sliders. Entries are marked killed first
 * and erased later, because callbacks may start or kill tweens while the list is being walked.
 * Tweens started during a step wait in started_ and join active_ when it ends.
 */
#include "engine/ui/TweenService.h"

#include <tweeny/tweeny.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Slider.h"

namespace hh {

struct TweenService::Entry {
    TweenId id = 0;
    tweeny::tween<float> tween;
    float duration = 0.0f;
    double elapsed = 0.0;
    float to = 0.0f;
    std::function<void(float)> apply;
    std::function<void()> complete;
    // Empty for tweens that belong to nothing; otherwise the tween ends when this reads false.
    std::function<bool()> alive;
    // Set only for slider tweens, so that a newer one can find and replace them.
    Ref<Slider> slider;
    bool killed = false;
};

namespace {

// At least one millisecond is used, so a zero duration still makes a valid tween; 0.25 s becomes
// 250. The rounding does not affect timing, since Advance measures progress against the unrounded
// duration.
tweeny::tween<float> MakeTween(float from, float to, float duration, TweenEase ease) {
    // tweeny counts whole milliseconds; the service steps it by fractions of the duration.
    const uint32_t ms = static_cast<uint32_t>(std::max(1.0f, std::round(duration * 1000.0f)));
    auto t = tweeny::from(from).to(to).during(ms);
    switch (ease) {
        case TweenEase::Linear:
            t.via(tweeny::easing::linear);
            break;
        case TweenEase::InQuad:
            t.via(tweeny::easing::quadraticIn);
            break;
        case TweenEase::OutQuad:
            t.via(tweeny::easing::quadraticOut);
            break;
        case TweenEase::InOutQuad:
            t.via(tweeny::easing::quadraticInOut);
            break;
        case TweenEase::OutCubic:
            t.via(tweeny::easing::cubicOut);
            break;
        case TweenEase::OutBack:
            t.via(tweeny::easing::backOut);
            break;
    }
    return t;
}

bool Usable(float v) {
    return std::isfinite(v);
}

}  // namespace

// Defined here, where Entry is complete, because the lists own their entries through unique_ptr.
TweenService::TweenService() = default;
TweenService::~TweenService() = default;

// The first caller creates the service; later calls on the same runtime find it.
TweenService& TweenService::Of(Runtime& runtime) {
    if (auto* s = runtime.GetService<TweenService>()) return *s;
    return *runtime.AddService(std::make_unique<TweenService>());
}

TweenId TweenService::Float(float from, float to, float duration, std::function<void(float)> onUpdate,
                            std::function<void()> onComplete, TweenEase ease, Component* owner) {
    if (!Usable(from) || !Usable(to)) {
        Log::Warning("Tween from " + std::to_string(from) + " to " + std::to_string(to) +
                     " is not between two numbers; not started");
        return 0;
    }
    // Written as a negated comparison so that a duration that is not a number also becomes zero.
    // Such a tween lands on its end value at the next step.
    if (!(duration >= 0.0f) || !std::isfinite(duration)) duration = 0.0f;
    auto e = std::make_unique<Entry>();
    e->id = ++lastId_;
    e->tween = MakeTween(from, to, duration, ease);
    e->duration = duration;
    e->to = to;
    e->apply = std::move(onUpdate);
    e->complete = std::move(onComplete);
    // An owner turns into a liveness check, so the tween stops once that component is gone.
    if (owner) e->alive = [ref = Ref<Component>(owner)] { return static_cast<bool>(ref); };
    // The id is copied out because the entry is moved into its list on the next line. During a
    // step that list is started_, as growing active_ would invalidate the loop in Tweens.
    const TweenId id = e->id;
    (stepping_ ? started_ : active_).push_back(std::move(e));
    return id;
}

TweenId TweenService::SliderValue(Slider& slider, float target, float duration, bool snapping,
                                  TweenEase ease) {
    // One tween per slider: the newest one decides where the bar goes.
    for (auto* list : {&active_, &started_})
        for (auto& e : *list)
            if (e->slider == &slider) e->killed = true;
    Ref<Slider> ref(&slider);
    // Snapping rounds the end value here and each intermediate value below, so the slider steps
    // through whole numbers.
    const float to = snapping ? std::nearbyint(target) : target;
    TweenId id = Float(
        slider.value(), to, duration,
        [ref, snapping](float v) {
            if (Slider* s = ref.get()) s->SetValue(snapping ? std::nearbyint(v) : v);
        },
        {}, ease, &slider);
    // Float has already given the entry away, so it is looked up by id in whichever list received
    // it.
    for (auto* list : {&active_, &started_})
        for (auto& e : *list)
            if (e->id == id) e->slider = ref;
    return id;
}

void TweenService::Kill(TweenId id, bool complete) {
    for (auto* list : {&active_, &started_}) {
        for (auto& e : *list) {
            if (e->id != id || e->killed) continue;
            // An infinite step passes any duration, so the end value is applied and onComplete
            // runs. A tween whose owner is gone still ends silently.
            if (complete) Advance(*e, std::numeric_limits<float>::infinity());
            e->killed = true;
        }
    }
    // During a step the entry is only marked, because Tweens is walking active_ and erases it
    // afterwards.
    if (!stepping_) std::erase_if(active_, [](const auto& e) { return e->killed; });
}

void TweenService::KillAll() {
    for (auto* list : {&active_, &started_})
        for (auto& e : *list) e->killed = true;
    if (!stepping_) active_.clear();
}

// A tween started inside a callback counts as active before its first step.
bool TweenService::IsActive(TweenId id) const {
    for (auto* list : {&active_, &started_})
        for (const auto& e : *list)
            if (e->id == id && !e->killed) return true;
    return false;
}

size_t TweenService::ActiveCount() const {
    size_t n = 0;
    for (auto* list : {&active_, &started_})
        for (const auto& e : *list)
            if (!e->killed) ++n;
    return n;
}

// Moves one tween on; true when it has finished.
bool TweenService::Advance(Entry& e, float step) {
    // With the owner gone, neither the update nor the completion callback runs.
    if (e.alive && !e.alive()) return true;
    e.elapsed += step;
    // Frame steps summed in floating point may fall a hair short of the duration they add up to.
    const bool done = e.elapsed >= static_cast<double>(e.duration) - 1e-6;
    try {
        if (done) {
            // Applies the exact target instead of the eased value, so rounding in the steps leaves
            // no error at the end.
            if (e.apply) e.apply(e.to);
            e.killed = true;  // before onComplete, which may start a new tween on the same target
            if (e.complete) e.complete();
        } else if (step > 0.0f) {
            // The step is a fraction of the whole: 0.02 s of a 0.5 s tween advances it by 4%. The
            // duration cannot be zero here, since such a tween is already done.
            const float v = e.tween.step(step / e.duration);
            if (e.apply) e.apply(v);
        }
    } catch (const std::exception& ex) {
        Log::Error(std::string("Tween callback failed: ") + ex.what() + "; tween stopped");
        // Reporting it as finished makes Tweens drop the failing tween, and the others carry on.
        return true;
    }
    return done;
}

void TweenService::Tweens(Runtime&, float scaledStep) {
    // Paused (or a bad step): nothing moves, though tweens of zero length still land.
    if (!(scaledStep > 0.0f) || !std::isfinite(scaledStep)) scaledStep = 0.0f;
    // While this is set, Float and the kill methods leave the structure of active_ untouched.
    stepping_ = true;
    for (auto& e : active_)
        if (!e->killed && Advance(*e, scaledStep)) e->killed = true;
    stepping_ = false;
    std::erase_if(active_, [](const auto& e) { return e->killed; });
    // New tweens join only now, so they first move on the next step. Ones killed before that are
    // dropped.
    for (auto& e : started_)
        if (!e->killed) active_.push_back(std::move(e));
    started_.clear();
}

TweenId TweenSliderValue(Slider& slider, float target, float duration, bool snapping, TweenEase ease) {
    // A detached slider has no runtime to take the service from, so it jumps to the target and
    // returns 0, the id that Float also gives when nothing was started.
    if (!slider.attached()) {
        Log::Warning("TweenSliderValue: the slider belongs to no object; value set at once");
        slider.SetValue(target);
        return 0;
    }
    return TweenService::Of(slider.runtime()).SliderValue(slider, target, duration, snapping, ease);
}

}  // namespace hh
