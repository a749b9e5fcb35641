#pragma once
// Confetti over the truck when the level is completed: one burst the moment the level's outcome becomes
// "LevelComplete". The game stands still then (time scale 0), so its ParticleSystem keeps unscaled time.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace hh {

template <class T>
class Describer;
class ParticleSystem;

class CompletionBurst : public Component {
    HH_COMPONENT(CompletionBurst)
  public:
    Ref<ParticleSystem> particles;
    float height = 4.0f;  // metres above the truck

    static void describe(Describer<CompletionBurst>& d);
    void Update() override;

  private:
    bool fired_ = false;
};

}  // namespace hh
