#pragma once
// Each time it is switched on, a copy of its template appears where the template stands and the first
// switched-on object tagged `nameoftag` goes (the bay opening: its green arch goes up and the "closed" bar
// across its mouth is taken away). The removal comes after the copy is made, so a template carrying that tag
// may see its own new copy taken; with nothing tagged so, nothing goes.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace hh {

template <class T>
class Describer;

class ReplaceOnEnable : public Component {
    HH_COMPONENT_AS(ReplaceOnEnable, "InstantiateFootball")
  public:
    Ref<GameObject> prefab;
    std::string nameoftag;  // tag of the object to take away

    static void describe(Describer<ReplaceOnEnable>& d);

    void OnEnable() override;
};

}  // namespace hh
