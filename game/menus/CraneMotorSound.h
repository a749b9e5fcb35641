#pragma once
// The crane's motors: its loop plays while any of the crane's moving parts is running an animation (enabled,
// and its clip not yet played through), a little higher with each part moving at once, and stops when they
// all stand still.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace hh {

template <class T>
class Describer;
class Animator;
class AudioSource;

class CraneMotorSound : public Component {
    HH_COMPONENT(CraneMotorSound)
  public:
    Ref<AudioSource> motor;
    std::vector<Ref<Animator>> parts;
    float pitchPerPart = 0.06f;

    static void describe(Describer<CraneMotorSound>& d);

    void Update() override;

    // How many parts moved in the last frame.
    int moving() const { return moving_; }

  private:
    int moving_ = 0;
};

}  // namespace hh
