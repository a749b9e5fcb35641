#pragma once
// On a trigger: calls its bindings when the player's vehicle drives in, once. The vehicle is the body whose
// object carries `playerTag` (a collider of a truck's cab or frame counts for the truck it belongs to). The
// career's delivery bays use it to end their level ("HudCameraScript.LevelComplete").
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/data/OperationBinding.h"

namespace hh {

template <class T>
class Describer;

class PlayerEnterTrigger : public Component {
    HH_COMPONENT_AS(PlayerEnterTrigger, "OnPlayerEnter")
  public:
    std::string playerTag = "Player";
    std::vector<OperationBinding> onEnter;
    bool fired = false;  // set when it has called its bindings; it then stays quiet

    static void describe(Describer<PlayerEnterTrigger>& d);

    void OnTriggerEnter(Collider& other) override;
};

}  // namespace hh
