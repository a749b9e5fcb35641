#pragma once
// An object turning from the rotation of `from` to that of `to` as game time passes: the blend is the game
// time since start × speed, so with 0.1 it completes ten seconds into the run (loading a scene does not
// restart it).
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace hh {

template <class T>
class Describer;

class RotationBlend : public Component {
    HH_COMPONENT_AS(RotationBlend, "lerpcamera")
  public:
    Ref<GameObject> from;
    Ref<GameObject> to;
    float speed = 0.1f;

    void Update() override;

    static void describe(Describer<RotationBlend>& d);
};

}  // namespace hh
