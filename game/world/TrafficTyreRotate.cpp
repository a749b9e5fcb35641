#include "game/world/TrafficTyreRotate.h"

#include "engine/core/Transform.h"
#include "engine/data/Describer.h"

namespace hh {

void TrafficTyreRotate::describe(Describer<TrafficTyreRotate>&) {}

void TrafficTyreRotate::Update() {
    transform().Rotate({kDegreesPerFrame, 0.0f, 0.0f}, Space::Self);
}

}  // namespace hh
