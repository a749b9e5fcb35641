/*
 * Ties a lamp's settings to their names in scene data and keeps the runtime's index of point
 * lights up to date.
 */
#include "engine/render/PointLight.h"

#include "engine/core/Runtime.h"
#include "engine/data/Describer.h"

namespace hh {

void PointLight::Enlist(bool listed) {
    runtime().Index<PointLight>().Set(*this, listed);
}

void PointLight::describe(Describer<PointLight>& d) {
    d.field("color", &PointLight::color)
        .field("intensity", &PointLight::intensity)
        .field("range", &PointLight::range);
}

}  // namespace hh
