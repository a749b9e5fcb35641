#pragma once
// Picks the level root of a scene that holds several: before the first frame it activates Levels["LevelID"]
// and makes it a root object of the scene. Menu and garage scenes ("Menu" or "Garage" in their name) are left
// alone. A "LevelID" outside the list, or an empty entry, is reported in one line and nothing changes.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace hh {

template <class T>
class Describer;

class LevelRootSelector : public Component {
    HH_COMPONENT_AS(LevelRootSelector, "LevelLoader")
  public:
    std::vector<Ref<GameObject>> Levels;  // set in the scene: the level roots

    void Start() override;

    static void describe(Describer<LevelRootSelector>& d);
};

}  // namespace hh
