#pragma once
// Each time it is switched on, a copy of its template appears where the template stands (a checkpoint gate
// that lights up puts a fresh ball on the road in front of it).
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace hh {

template <class T>
class Describer;

class SpawnOnEnable : public Component {
    HH_COMPONENT_AS(SpawnOnEnable, "Instant")
  public:
    Ref<GameObject> prefab;  // the template, waiting switched off where its copies appear

    static void describe(Describer<SpawnOnEnable>& d);

    void OnEnable() override;
};

}  // namespace hh
