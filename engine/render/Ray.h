#pragma once
// A half line: an origin and a unit direction.
#include "engine/math/Vec3.h"

namespace hh {

struct Ray {
    Vec3 origin;
    Vec3 direction = Vec3::Forward();
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace hh
