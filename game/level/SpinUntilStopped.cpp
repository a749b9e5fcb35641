/*
 * Turns the object in Update until a trigger contact zeroes speed, the one piece of state the two
 * callbacks share.
 */
#include "game/level/SpinUntilStopped.h"

#include "engine/core/GameObject.h"
#include "engine/data/Describer.h"
#include "engine/physics/Collider.h"

namespace hh {

void SpinUntilStopped::describe(Describer<SpinUntilStopped>& d) {
    d.field("speed", &SpinUntilStopped::speed);
}

void SpinUntilStopped::Update() {
    if (speed != 0) transform().Rotate({static_cast<float>(speed), 0.0f, 0.0f}, Space::Self);
}

void SpinUntilStopped::OnTriggerEnter(Collider& other) {
    // speed doubles as the stop flag, and nothing here restores it.
    if (other.gameObject().CompareTag("stoptyre")) speed = 0;
}

}  // namespace hh
