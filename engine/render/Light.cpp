/*
 * Keeps the sun quick to find: Enlist updates this light's entry in the runtime's index, Sun reads
 * the first entry, and describe names the data fields.
 */
#include "engine/render/Light.h"

#include "engine/core/Runtime.h"
#include "engine/data/Describer.h"

namespace hh {

void Light::Enlist(bool listed) {
    runtime().Index<Light>().Set(*this, listed);
}

Light* Light::Sun(const Runtime& runtime) {
    return runtime.Index<Light>().First();
}

void Light::describe(Describer<Light>& d) {
    d.field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("shadows", &Light::shadows)
        .field("shadowStrength", &Light::shadowStrength);
}

}  // namespace hh
