#pragma once
// A lamp's light: shines from its object's position over `range` metres, fading smoothly to nothing at the
// edge, on the meshes around it (a pool of light on the road under a street lamp). Point lights shine only
// where the scene's RenderSettings has `lampsOn` (dusk); then the eight nearest the camera's view are drawn.
#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace hh {

template <class T>
class Describer;

class PointLight : public Component {
    HH_COMPONENT(PointLight)
  public:
    Color color = Color(1.0f, 0.85f, 0.55f);
    float intensity = 1.0f;
    float range = 12.0f;

    static void describe(Describer<PointLight>& d);

  private:
    void Enlist(bool listed) override;
};

}  // namespace hh
