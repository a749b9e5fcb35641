/*
 * Adds the component to the runtime's index of sprite renderers or takes it out, and describes its
 * public fields by name.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/Runtime.h"
#include "engine/data/Describer.h"

namespace hh {

void SpriteRenderer::Enlist(bool listed) {
    runtime().Index<SpriteRenderer>().Set(*this, listed);
}

// The strings are separate from the member names: renaming a member does not rename its described
// field.
void SpriteRenderer::describe(Describer<SpriteRenderer>& d) {
    d.field("sprite", &SpriteRenderer::sprite)
        .field("color", &SpriteRenderer::color)
        .field("size", &SpriteRenderer::size)
        .field("sortingOrder", &SpriteRenderer::sortingOrder)
        .field("flipX", &SpriteRenderer::flipX)
        .field("flipY", &SpriteRenderer::flipY)
        .field("billboard", &SpriteRenderer::billboard);
}

}  // namespace hh
