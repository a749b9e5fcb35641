#pragma once
// A pointer that keeps facing the level's end point (the first object tagged "EndPoint" when it starts).
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace hh {

template <class T>
class Describer;

class EndPointArrow : public Component {
    HH_COMPONENT_AS(EndPointArrow, "FollowTarget")
  public:
    Ref<GameObject> target;

    void Start() override;
    void Update() override;

    static void describe(Describer<EndPointArrow>& d);
};

}  // namespace hh
