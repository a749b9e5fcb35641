/*
 * Registers a label's own fields with the describer, after those of Graphic, so both sets belong
 * to one type.
 */
#include "engine/ui/Text.h"

#include "engine/data/Describer.h"

namespace hh {

void Text::describe(Describer<Text>& d) {
    d.base<Graphic>();
    d.field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("alignment", &Text::alignment)
        .field("bold", &Text::bold)
        .field("wrap", &Text::wrap)
        .field("shadow", &Text::shadow);
}

}  // namespace hh
