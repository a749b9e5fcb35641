#pragma once
// Holds the crane rig of a level: the parts the loading sequence at the mid point drives (each carries an
// animation controller, except the cargo objects), reached through `instance`. Before its first frame it puts
// the rig at rest: every controller off, the hooked cargo hidden and the waiting cargo shown.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace hh {

template <class T>
class Describer;

class CraneRig : public Component {
    HH_COMPONENT_AS(CraneRig, "CraneAnima")
  public:
    Ref<GameObject> CraneMove;  // the trolley
    Ref<GameObject> CraneChain;
    Ref<GameObject> CraneLowerLoader;
    Ref<GameObject> CraneMainLoader;
    Ref<GameObject> CraneHuk;              // the hook block
    Ref<GameObject> RoopBox1;              // the front sling
    Ref<GameObject> RoopBox2;              // the back sling
    Ref<GameObject> CraneRotate;           // the jib, slewing toward the truck
    Ref<GameObject> CraneRotationReverse;  // the slewing part, back to rest
    Ref<GameObject> LuggageOn;             // cargo as loaded
    Ref<GameObject> LuggageOff;            // cargo waiting to be loaded
    Ref<GameObject> itemOfOn;              // hidden by the loading sequence at its end
    Ref<GameObject> Fade1;                 // fade in (black to clear) as the loading starts
    Ref<GameObject> Fade2;                 // fade out (clear to black) as it ends
    // The rig of the current scene, set when it is created.
    static inline Ref<CraneRig> instance;

    void Awake() override;
    void Start() override;

    static void describe(Describer<CraneRig>& d);
};

}  // namespace hh
