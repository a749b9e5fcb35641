#pragma once
// Raises the "abc" flag of its object's animation controller one second after it starts and "abc2" five
// seconds later (game time), and shows a spawn point for each flag once the flag is up, whoever raised it.
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace hh {

template <class T>
class Describer;

class TimedAnimatorFlags : public Component {
    HH_COMPONENT_AS(TimedAnimatorFlags, "animationfunctionality")
  public:
    Ref<Animator> anim;  // the controller on this object, taken before the first frame
    Ref<GameObject> spawnpoint;
    Ref<GameObject> spawnpoint1;

    void Start() override;
    void Update() override;

    static void describe(Describer<TimedAnimatorFlags>& d);

  private:
    Routine wait();
    Routine wait2();
};

}  // namespace hh
