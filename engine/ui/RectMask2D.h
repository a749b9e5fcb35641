#pragma once
// Clips the drawing and the hit area of an object's children to its rectangle (a scroll view does the same
// for its own children without one).
#include "engine/core/Component.h"

namespace hh {

template <class T>
class Describer;

class RectMask2D : public Component {
    HH_COMPONENT(RectMask2D)
  public:
    static void describe(Describer<RectMask2D>& d);
};

}  // namespace hh
