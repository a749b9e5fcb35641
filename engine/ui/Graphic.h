#pragma once
// What every drawn widget has: a colour (with alpha) and whether it catches the pointer. A graphic that
// catches the pointer hides widgets behind it from clicks, as a dialog's backdrop should.
#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace hh {

template <class T>
class Describer;

class Graphic : public Component {
  public:
    Color color = Color::White();
    bool raycastTarget = true;

    // False while a toggle that owns this graphic (its check mark) is off.
    bool shownByToggle() const { return shownByToggle_; }

    static void describe(Describer<Graphic>& d);

  private:
    friend class Toggle;
    bool shownByToggle_ = true;
};

}  // namespace hh
