#pragma once
// The graphics quality ladder: what each level the player can choose (engine/device/GraphicsQuality.h: Auto,
// Low, Medium, High) draws with. Auto is settled once per run by the renderer from a short measurement of a
// harbour-like test scene behind the splash, and reported back through GraphicsQuality::ReportAutoPick.
#include "engine/device/GraphicsQuality.h"

namespace hh {

struct QualitySteps {
    bool fxaa;              // edge smoothing over the finished scene
    int shadowMapSize;      // texels along a side of the sun's shadow map
    bool softShadows;       // four filtered taps per pixel instead of one
    float shadowDistance;   // metres from the camera that receive sun shadows
    float resolutionScale;  // the 3D scene's size against the window's (the UI is always drawn full size)
};

// The steps of Low, Medium and High (Auto reads as High: what Auto draws with is GraphicsQuality::AutoPick).
QualitySteps StepsOf(GraphicsQualityLevel quality);

}  // namespace hh
