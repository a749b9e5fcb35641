/*
 * Chooses the sky, light and fog values in force: Enlist puts a component into its runtime's index
 * or takes it out, and Current answers with the index's first entry, or with the shared defaults
 * when there is none.
 */
#include "engine/render/RenderSettings.h"

#include "engine/core/Runtime.h"
#include "engine/data/Describer.h"

namespace hh {

const RenderSettings& RenderSettings::Defaults() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const RenderSettings defaults;
    return defaults;
}

void RenderSettings::Enlist(bool listed) {
    runtime().Index<RenderSettings>().Set(*this, listed);
}

const RenderSettings& RenderSettings::Current(const Runtime& runtime) {
    // The result refers to the listed component itself, so it must not outlive that component.
    const RenderSettings* s = runtime.Index<RenderSettings>().First();
    return s ? *s : Defaults();
}

void RenderSettings::describe(Describer<RenderSettings>& d) {
    // The names are strings apart from the members: renaming a member leaves its described name
    // unchanged.
    d.field("skyTopColor", &RenderSettings::skyTopColor)
        .field("skyHorizonColor", &RenderSettings::skyHorizonColor)
        .field("groundColor", &RenderSettings::groundColor)
        .field("ambientSkyColor", &RenderSettings::ambientSkyColor)
        .field("ambientGroundColor", &RenderSettings::ambientGroundColor)
        .field("ambientIntensity", &RenderSettings::ambientIntensity)
        .field("fog", &RenderSettings::fog)
        .field("fogColor", &RenderSettings::fogColor)
        .field("fogStart", &RenderSettings::fogStart)
        .field("fogDensity", &RenderSettings::fogDensity)
        .field("sunSize", &RenderSettings::sunSize)
        .field("cloudCover", &RenderSettings::cloudCover)
        .field("cloudColor", &RenderSettings::cloudColor)
        .field("cloudWind", &RenderSettings::cloudWind)
        .field("lampsOn", &RenderSettings::lampsOn);
}

}  // namespace hh
