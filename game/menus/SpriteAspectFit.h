#pragma once
// The game's 2D sprite objects (the menu's logo and backdrop art, the career HUD's sprites) are laid out for
// a landscape screen of 800 x 480 pixels. These components stretch such an object sideways to the real
// screen's shape once, before its first frame: the x of its local scale and of its local position are
// multiplied by (W / H) / (800 / 480), worked out in single precision as ((v x 480) / 800 x W) / H. They also
// ask the device for landscape-left. An object without a sprite renderer, or a scene without a main camera,
// is left as it is (the orientation is still asked for). A later change of the screen's size is not followed,
// and running the adaptation again on the same object multiplies again.
//
// "Multires" and "MultiresolutionObject" do the same at start; MultiresolutionObject also offers
// MultiScaleX(obj), which moves any object's x by the same factor (its scale and y, z stay), for UI events.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace hh {

template <class T>
class Describer;

class SpriteAspectFit : public Component {
    HH_COMPONENT_AS(SpriteAspectFit, "Multires")
  public:
    static constexpr float kReferenceWidth = 800.0f;
    static constexpr float kReferenceHeight = 480.0f;

    static void describe(Describer<SpriteAspectFit>& d);

    void Start() override;

    // v for the current screen.
    static float Adapted(float v);
    // The start steps on `object`; false when it was left as it was.
    static bool Fit(GameObject& object);
};

class SpriteAspectFitWithMove : public Component {
    HH_COMPONENT_AS(SpriteAspectFitWithMove, "MultiresolutionObject")
  public:
    static void describe(Describer<SpriteAspectFitWithMove>& d);

    void Start() override;

    // Moves `obj` sideways by the screen's factor (local x only; no orientation change, no precondition).
    static void MultiScaleX(GameObject* obj);
    // The same, bound as "MultiScaleX" in the scenes.
    void MultiScaleXOf(GameObject* obj) { MultiScaleX(obj); }
};

}  // namespace hh
