#include "engine/render/MeshRenderer.h"

#include "engine/data/Describer.h"

namespace hh {

void MeshRenderer::describe(Describer<MeshRenderer>& d) {
    d.field("color", &MeshRenderer::color)
        .field("emissive", &MeshRenderer::emissive)
        .field("specular", &MeshRenderer::specular)
        .field("smoothness", &MeshRenderer::smoothness)
        .field("unlit", &MeshRenderer::unlit)
        .field("castShadows", &MeshRenderer::castShadows)
        .field("receiveShadows", &MeshRenderer::receiveShadows);
}

}  // namespace hh
