#pragma once
// The guide arrow: every frame it turns to the level's next target, the checkpoint gate the truck has to pass
// next, and once all gates are passed the parking bay. A count past the last gate (a scene with more gates
// tagged than the chain lists) keeps it on the bay.
#include "engine/core/Component.h"

namespace hh {

template <class T>
class Describer;
class GameObject;

class GuideArrowAim : public Component {
    HH_COMPONENT_AS(GuideArrowAim, "ArrowLook")
  public:
    static void describe(Describer<GuideArrowAim>& d);

    void Update() override;

    // What the arrow points at now; nullptr outside a level.
    static GameObject* NextTarget();
};

}  // namespace hh
