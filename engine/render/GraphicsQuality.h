#pragma once
// The graphics quality ladder: what each step of the stored "GraphicsQuality" setting (0 Auto, 1 Low,
// 2 Medium, 3 High) draws with. Auto is settled once per run by the renderer from a short measurement of a
// harbour-like test scene drawn at each step (highest first) while the splash shows; the step it picked is
// readable here for the settings panel.
#include <string_view>

namespace hh {

enum class GraphicsQuality : int { Auto = 0, Low = 1, Medium = 2, High = 3 };

struct QualitySteps {
    bool fxaa;              // edge smoothing over the finished scene
    int shadowMapSize;      // texels along a side of the sun's shadow map
    bool softShadows;       // four filtered taps per pixel instead of one
    float shadowDistance;   // metres from the camera that receive sun shadows
    float resolutionScale;  // the 3D scene's size against the window's (the UI is always drawn full size)
};

// The steps of Low, Medium and High (Auto reads as High: what Auto draws with is AutoPickedQuality).
QualitySteps StepsOf(GraphicsQuality quality);
std::string_view QualityName(GraphicsQuality quality);
// A stored value as a quality: 0..3 as they are; anything else is Auto, logged once under `where`.
GraphicsQuality QualityFromStored(int stored, std::string_view where);

// What Auto picked on this machine in this run (Low, Medium or High), or Auto while nothing has been
// measured (headless runs never measure).
GraphicsQuality AutoPickedQuality();
void SetAutoPickedQuality(GraphicsQuality quality);

}  // namespace hh
