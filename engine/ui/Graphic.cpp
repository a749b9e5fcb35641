/*
 * Names a graphic's colour and pointer flag as its described fields.
 */
#include "engine/ui/Graphic.h"

#include "engine/data/Describer.h"

namespace hh {

void Graphic::describe(Describer<Graphic>& d) {
    d.field("color", &Graphic::color).field("raycastTarget", &Graphic::raycastTarget);
}

}  // namespace hh
