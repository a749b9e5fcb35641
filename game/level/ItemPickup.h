#pragma once
// On the player's vehicle: a collectable ("Item") it touches vanishes (switched off, not removed: scene
// content may bring it back, and it vanishes again at the next touch). Items score nothing.
#include "engine/core/Component.h"

namespace hh {

template <class T>
class Describer;

class ItemPickup : public Component {
    HH_COMPONENT_AS(ItemPickup, "ItemsOfGame")
  public:
    static void describe(Describer<ItemPickup>& d);

    void OnTriggerEnter(Collider& other) override;
};

}  // namespace hh
