/*
 * The tag is looked for on the touched collider's own object, not on its body, so a collider on an
 * untagged child leaves its item standing.
 */
#include "game/level/ItemPickup.h"

#include "engine/core/GameObject.h"
#include "engine/data/Describer.h"
#include "engine/physics/Collider.h"

namespace hh {

void ItemPickup::describe(Describer<ItemPickup>&) {}

void ItemPickup::OnTriggerEnter(Collider& other) {
    if (other.gameObject().CompareTag("Item")) other.gameObject().SetActive(false);
}

}  // namespace hh
