#pragma once
// A flat quad in the world, in its object's x-y plane (seen from the -z side, like a sign facing a camera
// that looks along +z; it is drawn from both sides). The picture is a procedural sprite (see
// SpriteLibrary) tinted by `color`; sprites draw after the solid scene, lower sortingOrder first.
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vec3.h"

namespace hh {

template <class T>
class Describer;

class SpriteRenderer : public Component {
    HH_COMPONENT(SpriteRenderer)
  public:
    std::string sprite;  // "" or "square" for a plain quad; see SpriteLibrary for the others
    Color color = Color::White();
    Vec2 size = Vec2(1.0f, 1.0f);  // metres, before the object's scale
    int sortingOrder = 0;
    bool flipX = false;
    bool flipY = false;
    bool billboard = false;  // turn to face the drawing camera (markers, pickups)

    static void describe(Describer<SpriteRenderer>& d);

  private:
    void Enlist(bool listed) override;
};

}  // namespace hh
