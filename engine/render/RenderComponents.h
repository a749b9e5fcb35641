#pragma once
// Registers the drawing components with a registry, so scene files can name them.
namespace hh {

class ComponentRegistry;

// MeshFilter, MeshRenderer, Camera, Light, RenderSettings, SpriteRenderer.
void RegisterRenderComponents(ComponentRegistry& registry);

}  // namespace hh
