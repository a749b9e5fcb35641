#pragma once
// What a pointer event tells its listeners. Positions are screen pixels from the top-left, y down.
#include "engine/math/Vec3.h"

namespace hh {

struct PointerEventData {
    Vec2 position;       // where the pointer is
    Vec2 delta;          // movement since the previous pointer event of this press
    Vec2 pressPosition;  // where the press began
    bool dragging = false;
};

}  // namespace hh
