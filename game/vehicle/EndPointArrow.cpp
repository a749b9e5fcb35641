/*
 * Start replaces any target given through the described field with the tag lookup; Update re-aims
 * at its current position, or keeps the rotation without one.
 */
#include "game/vehicle/EndPointArrow.h"

#include "engine/core/Runtime.h"
#include "engine/data/Describer.h"

namespace hh {

void EndPointArrow::Start() {
    target = runtime().FindWithTag("EndPoint");
}

void EndPointArrow::Update() {
    if (GameObject* t = target.get()) transform().LookAt(t->transform().position());
}

void EndPointArrow::describe(Describer<EndPointArrow>& d) {
    d.field("target", &EndPointArrow::target);
}

}  // namespace hh
