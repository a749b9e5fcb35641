#pragma once
// A pointer that keeps facing the level's end point (the first object tagged "EndPoint" when it starts).
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace hh {

template <class T>
class Describer;

class FollowTarget : public Component {
    HH_COMPONENT(FollowTarget)
public:
    Ref<GameObject> target;

    void Start() override;
    void Update() override;

    static void describe(Describer<FollowTarget>& d);
};

}  // namespace hh
