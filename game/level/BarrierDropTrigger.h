#pragma once
// A trigger across the road that closes it behind the truck: when the player's vehicle ("Player") drives in,
// the trigger's own marker disappears (its mesh renderer goes off; the trigger stays), a copy of the barrier
// template drops in where the template stands, and 8 s of game time later the first barrier copy found by
// name (`prefabname` + "(Clone)") is removed again. Every entry does it again: two passes within 8 s drop two
// barriers and remove both.
//
// A vehicle is made of several colliders, each reported on its own: it enters when the first of them does and
// has left when the last one has, so one pass is one entry.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace hh {

template <class T>
class Describer;

class BarrierDropTrigger : public Component {
    HH_COMPONENT_AS(BarrierDropTrigger, "InstantiateBricks")
  public:
    static constexpr float kClearAfter = 8.0f;

    Ref<GameObject> prefab;  // the barrier template, waiting switched off where its copies drop
    std::string prefabname;  // its name, to find the copies by

    static void describe(Describer<BarrierDropTrigger>& d);

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

  private:
    void Entered();
    Routine ClearLater();

    struct Inside {
        Ref<Component> vehicle;  // its rigid body, or the collider itself when it rides on none
        int colliders = 0;
    };
    std::vector<Inside> inside_;
};

}  // namespace hh
