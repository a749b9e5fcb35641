/*
 * Frees a tagged ball from its kinematic hold on contact; both writes set the same flag, so a
 * repeated touch changes nothing more.
 */
#include "game/level/BallRelease.h"

#include "engine/core/GameObject.h"
#include "engine/data/Describer.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace hh {

void BallRelease::describe(Describer<BallRelease>&) {}

void BallRelease::OnTriggerEnter(Collider& other) {
    GameObject& ball = other.gameObject();
    if (!ball.CompareTag("football")) return;
    if (auto* body = ball.GetComponent<Rigidbody>()) body->isKinematic = false;
    // Covers a ball whose body sits on a child.
    if (auto* body = ball.GetComponentInChildren<Rigidbody>()) body->isKinematic = false;
}

}  // namespace hh
