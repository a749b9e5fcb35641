/*
 * Adds eight drawing component types to the registry it is handed, in one chained call, and keeps
 * no state.
 */
#include "engine/render/RenderComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PointLight.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SpriteRenderer.h"

namespace hh {

// A new drawing component needs its own Add in this chain, or this call leaves it unregistered.
void RegisterRenderComponents(ComponentRegistry& registry) {
    registry.Add<MeshFilter>()
        .Add<MeshRenderer>()
        .Add<Camera>()
        .Add<Light>()
        .Add<PointLight>()
        .Add<ParticleSystem>()
        .Add<RenderSettings>()
        .Add<SpriteRenderer>();
}

}  // namespace hh
