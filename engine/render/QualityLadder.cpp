/*
 * Maps a quality level to a fixed set of drawing costs through one switch; nothing is stored, so
 * asking again is cheap.
 */
#include "engine/render/QualityLadder.h"

namespace hh {

QualitySteps StepsOf(GraphicsQualityLevel quality) {
    switch (quality) {
        case GraphicsQualityLevel::Low:
            return {.fxaa = false,
                    .shadowMapSize = 1024,
                    .softShadows = false,
                    .shadowDistance = 45.0f,
                    .resolutionScale = 0.75f};
        case GraphicsQualityLevel::Medium:
            return {.fxaa = true,
                    .shadowMapSize = 1024,
                    .softShadows = true,
                    .shadowDistance = 60.0f,
                    .resolutionScale = 1.0f};
        // Both leave the switch for the return below, which also catches a value outside the
        // enumeration, so every path yields a full set.
        case GraphicsQualityLevel::Auto:
        case GraphicsQualityLevel::High:
            break;
    }
    return {.fxaa = true,
            .shadowMapSize = 2048,
            .softShadows = true,
            .shadowDistance = 70.0f,
            .resolutionScale = 1.0f};
}

}  // namespace hh
