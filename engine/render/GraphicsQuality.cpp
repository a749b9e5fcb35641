/*
 * Maps a quality to its drawing settings and its name, and turns stored numbers into qualities.
 * The automatic pick is kept apart in one variable shared by the whole process: StepsOf does not
 * consult it, so a caller holding Auto must read AutoPickedQuality first and pass that on.
 */
#include "engine/render/GraphicsQuality.h"

#include <string>

#include "engine/core/Log.h"

namespace hh {

namespace {
// Auto here means that no pick has been set yet.
GraphicsQuality autoPicked = GraphicsQuality::Auto;
}  // namespace

QualitySteps StepsOf(GraphicsQuality quality) {
    switch (quality) {
        case GraphicsQuality::Low:
            return {.fxaa = false,
                    .shadowMapSize = 1024,
                    .softShadows = false,
                    .shadowDistance = 45.0f,
                    .resolutionScale = 0.75f};
        case GraphicsQuality::Medium:
            return {.fxaa = true,
                    .shadowMapSize = 1024,
                    .softShadows = true,
                    .shadowDistance = 60.0f,
                    .resolutionScale = 1.0f};
        // Both leave the switch for the return below, which also catches a value outside the enum.
        case GraphicsQuality::Auto:
        case GraphicsQuality::High:
            break;
    }
    return {.fxaa = true,
            .shadowMapSize = 2048,
            .softShadows = true,
            .shadowDistance = 70.0f,
            .resolutionScale = 1.0f};
}

std::string_view QualityName(GraphicsQuality quality) {
    switch (quality) {
        case GraphicsQuality::Auto:
            return "Auto";
        case GraphicsQuality::Low:
            return "Low";
        case GraphicsQuality::Medium:
            return "Medium";
        case GraphicsQuality::High:
            return "High";
    }
    return "Auto";
}

GraphicsQuality QualityFromStored(int stored, std::string_view where) {
    if (stored >= 0 && stored <= 3) return static_cast<GraphicsQuality>(stored);
    // The key joins the place and the number, so a different bad value from the same place is
    // still reported.
    Log::WarningOnce(std::string(where) + std::to_string(stored),
                     std::string(where) + ": " + std::to_string(stored) +
                         " is not a graphics quality (0 Auto, 1 Low, 2 Medium, 3 High); using Auto");
    return GraphicsQuality::Auto;
}

GraphicsQuality AutoPickedQuality() {
    return autoPicked;
}

void SetAutoPickedQuality(GraphicsQuality quality) {
    autoPicked = quality;
}

}  // namespace hh
