#pragma once
// Base of the widgets the player presses: the interactable flag and the colour tints of their states. The
// tint multiplies the colour of the graphic on the widget's own object when it is drawn.
#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace hh {

template <class T>
class Describer;

enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

class Selectable : public Component {
  public:
    bool interactable = true;
    Color normalColor = Color::White();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    // Interactable, enabled and on an object active in the hierarchy.
    bool IsInteractable() const;
    SelectionState state() const;
    Color tint() const;

    void OnDisable() override;

    static void describe(Describer<Selectable>& d);

  private:
    friend class PointerDispatcher;
    bool pointerInside_ = false;
    bool pointerDown_ = false;
};

}  // namespace hh
