#pragma once
// Tweens: values eased from a start to an end over a duration, advanced at the frame's tween step by the
// scaled frame step, so they stand still while the time scale is 0. A slider tween sets the slider's value
// (whole values only, with snapping) and ends exactly on its target; a new tween on the same slider replaces
// the old one; a tween whose slider or owner is removed ends quietly. Built on tweeny.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Service.h"

namespace hh {

class Component;
class Slider;

enum class TweenEase { Linear, InQuad, OutQuad, InOutQuad, OutCubic, OutBack };

using TweenId = uint32_t;

class TweenService : public Service {
  public:
    TweenService();
    ~TweenService() override;

    // The runtime's tween service, added when it has none.
    static TweenService& Of(Runtime& runtime);

    // Tweens the slider's value from its current value to `target` over `duration` seconds of game time.
    // With snapping every value set is rounded to a whole number, the last one included.
    TweenId SliderValue(Slider& slider, float target, float duration, bool snapping,
                        TweenEase ease = TweenEase::Linear);
    // Calls onUpdate with each eased value from `from` to `to` (the last call gets `to` exactly), then
    // onComplete. With an owner, the tween ends quietly, without completing, once the owner is removed.
    TweenId Float(float from, float to, float duration, std::function<void(float)> onUpdate,
                  std::function<void()> onComplete = {}, TweenEase ease = TweenEase::Linear,
                  Component* owner = nullptr);

    // Ends a tween where it stands, or first jumps it to its end (with onComplete) when `complete` is set.
    void Kill(TweenId id, bool complete = false);
    void KillAll();
    bool IsActive(TweenId id) const;
    size_t ActiveCount() const;

    void Tweens(Runtime& runtime, float scaledStep) override;

  private:
    struct Entry;
    bool Advance(Entry& e, float step);

    std::vector<std::unique_ptr<Entry>> active_;
    std::vector<std::unique_ptr<Entry>> started_;  // made during a step; they start moving at the next one
    bool stepping_ = false;
    TweenId lastId_ = 0;
};

// The slider's runtime's tween service tweening the slider: the call game code makes.
TweenId TweenSliderValue(Slider& slider, float target, float duration, bool snapping,
                         TweenEase ease = TweenEase::Linear);

}  // namespace hh
