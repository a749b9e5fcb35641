/*
 * Turns a loading ring by a fixed angle per Update, with no scaling by elapsed time.
 */
#include "game/menus/LoadingRingSpinner.h"

#include "engine/core/Transform.h"
#include "engine/data/Describer.h"

namespace hh {

void LoadingRingSpinner::describe(Describer<LoadingRingSpinner>& /*d*/) {}

void LoadingRingSpinner::Update() {
    transform().Rotate(Vec3{0.0f, 0.0f, kDegreesPerFrame});
}

}  // namespace hh
