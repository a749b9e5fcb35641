/*
 * Ties the material settings to their names in scene data and keeps the runtime's index of mesh
 * renderers up to date.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Runtime.h"
#include "engine/data/Describer.h"

namespace hh {

// Passes the flag straight on, so one call serves both entering the index and leaving it.
void MeshRenderer::Enlist(bool listed) {
    runtime().Index<MeshRenderer>().Set(*this, listed);
}

void MeshRenderer::describe(Describer<MeshRenderer>& d) {
    d.field("color", &MeshRenderer::color)
        .field("emissive", &MeshRenderer::emissive)
        .field("specular", &MeshRenderer::specular)
        .field("smoothness", &MeshRenderer::smoothness)
        .field("unlit", &MeshRenderer::unlit)
        .field("castShadows", &MeshRenderer::castShadows)
        .field("receiveShadows", &MeshRenderer::receiveShadows)
        .field("water", &MeshRenderer::water);
}

}  // namespace hh
