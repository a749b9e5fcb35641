/*
 * Waits for the first collider that counts as the player, then calls the bindings in list order;
 * other entries leave it armed.
 */
#include "game/level/PlayerEnterTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/data/Describer.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace hh {

void PlayerEnterTrigger::describe(Describer<PlayerEnterTrigger>& d) {
    d.field("playerTag", &PlayerEnterTrigger::playerTag)
        .field("onEnter", &PlayerEnterTrigger::onEnter)
        .field("fired", &PlayerEnterTrigger::fired);
}

void PlayerEnterTrigger::OnTriggerEnter(Collider& other) {
    if (fired) return;
    bool player = other.gameObject().CompareTag(playerTag);
    // The collider's own tag is tried first, then its body's; without a body it doesn't count.
    if (!player)
        if (Rigidbody* body = other.attachedRigidbody()) player = body->gameObject().CompareTag(playerTag);
    if (!player) return;
    // Set before the calls, so an entry during a binding can't start them again.
    fired = true;
    for (const OperationBinding& b : onEnter) b.Invoke();
}

}  // namespace hh
