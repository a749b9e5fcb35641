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

class CraneAnima : public Component {
    HH_COMPONENT(CraneAnima)
public:
    Ref<GameObject> CraneMove;
    Ref<GameObject> CraneChain;
    Ref<GameObject> CraneLowerLoader;
    Ref<GameObject> CraneMainLoader;
    Ref<GameObject> CraneHuk;
    Ref<GameObject> RoopBox1;
    Ref<GameObject> RoopBox2;
    Ref<GameObject> CraneRotate;
    Ref<GameObject> CraneRotationReverse;
    Ref<GameObject> LuggageOn;   // cargo as loaded
    Ref<GameObject> LuggageOff;  // cargo waiting to be loaded
    Ref<GameObject> itemOfOn;    // hidden by the loading sequence at its end
    Ref<GameObject> Fade1;
    Ref<GameObject> Fade2;

    // The rig of the current scene, set when it is created.
    static inline Ref<CraneAnima> instance;

    void Awake() override;
    void Start() override;

    static void describe(Describer<CraneAnima>& d);
};

}  // namespace hh
