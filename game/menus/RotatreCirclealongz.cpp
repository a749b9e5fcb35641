/*
 * Adds a fixed turn per Update with no time scaling: 60 updates make 120 degrees.
 */
#include "game/menus/RotatreCirclealongz.h"

#include "engine/core/Transform.h"
#include "engine/data/Describer.h"

namespace hh {

void RotatreCirclealongz::describe(Describer<RotatreCirclealongz>& /*d*/) {}

void RotatreCirclealongz::Update() { transform().Rotate(Vec3{0.0f, 0.0f, kDegreesPerFrame}); }

}  // namespace hh
