#pragma once
// Draws the mesh of the MeshFilter on the same object. Switching the component off hides the object while
// everything else about it (colliders, triggers) stays. The material is deliberately small: a base colour
// that tints the mesh's vertex colours, a glow, a touch of shine, and whether it takes part in shadows.
#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace hh {

template <class T>
class Describer;

class MeshRenderer : public Component {
    HH_COMPONENT(MeshRenderer)
  public:
    Color color = Color::White();     // multiplies the vertex colours; alpha below 1 draws see-through
    Color emissive = Color::Black();  // added after lighting (lamps, glowing markers); alpha unused
    float specular = 0.1f;            // strength of the sun's highlight, 0 for matte
    float smoothness = 0.5f;          // 0 broad highlight .. 1 tight highlight
    bool unlit = false;               // plain colour, no light and no shadow (markers, arrows)
    bool castShadows = true;
    bool receiveShadows = true;
    bool water = false;  // a sea surface: rolling waves in its light, glints of the sun and the sky on them

    // Whether it goes into the sun's shadow map: set to cast, lit and opaque.
    bool castsShadow() const { return castShadows && !unlit && color.a >= 1.0f; }

    static void describe(Describer<MeshRenderer>& d);

  private:
    void Enlist(bool listed) override;
};

}  // namespace hh
