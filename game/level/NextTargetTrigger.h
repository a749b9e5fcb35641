#pragma once
// A one-shot line across the road: the first time anything goes in, it logs "Trigger Entered", switches
// itself off and adds 1 to the stored "NextTarget" (how many such lines this player has crossed, over all
// runs).
#include "engine/core/Component.h"

namespace hh {

template <class T>
class Describer;

class NextTargetTrigger : public Component {
    HH_COMPONENT_AS(NextTargetTrigger, "NextPosition")
  public:
    static void describe(Describer<NextTargetTrigger>& d);

    void OnTriggerEnter(Collider& other) override;
};

}  // namespace hh
