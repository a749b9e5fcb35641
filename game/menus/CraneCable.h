#pragma once
// A hoist cable that stays stretched between two points of a crane (the trolley and the hook block) however
// the clips move them: after every object has moved for the frame it puts its object at `top`, turns its
// local down axis toward `bottom` and stretches its local y to the distance between them. Its mesh is drawn
// hanging from the object's origin down to y = -1.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace hh {

template <class T>
class Describer;

class CraneCable : public Component {
    HH_COMPONENT(CraneCable)
  public:
    Ref<GameObject> top;
    Ref<GameObject> bottom;

    void Start() override { LateUpdate(); }
    void LateUpdate() override;

    static void describe(Describer<CraneCable>& d);
};

}  // namespace hh
