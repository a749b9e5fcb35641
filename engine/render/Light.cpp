#include "engine/render/Light.h"

#include "engine/data/Describer.h"

namespace hh {

void Light::describe(Describer<Light>& d) {
    d.field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("shadows", &Light::shadows)
        .field("shadowStrength", &Light::shadowStrength);
}

}  // namespace hh
