#pragma once
// The sun: a directional light shining along its object's forward axis. The first active and enabled light
// in scene order is the one drawn; ambient light comes from RenderSettings.
#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace hh {

template <class T>
class Describer;

class Runtime;

class Light : public Component {
    HH_COMPONENT(Light)
  public:
    Color color = Color(1.0f, 0.96f, 0.88f);
    float intensity = 1.0f;
    bool shadows = true;
    float shadowStrength = 0.8f;  // 1 = shadowed areas get ambient light only

    static void describe(Describer<Light>& d);
    // The light that draws: the first active and enabled one in scene order, or nullptr.
    static Light* Sun(const Runtime& runtime);

  private:
    void Enlist(bool listed) override;
};

}  // namespace hh
