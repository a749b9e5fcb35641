/*
 * Applies one fixed turn per frame, so the spin follows the frame rate: 60 frames a second give
 * 600 degrees.
 */
#include "game/world/TrafficTyreRotate.h"

#include "engine/core/Transform.h"
#include "engine/data/Describer.h"
#include "engine/math/Quat.h"

namespace hh {

void TrafficTyreRotate::describe(Describer<TrafficTyreRotate>&) {}

void TrafficTyreRotate::Update() {
    // Built on the first call and shared by every instance.
    static const Quat kTurn = Quat::Euler(kDegreesPerFrame, 0.0f, 0.0f);  // the same turn every frame
    transform().RotateBy(kTurn, Space::Self);
}

}  // namespace hh
