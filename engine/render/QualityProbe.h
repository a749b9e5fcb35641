#pragma once
// The test scene the renderer measures to settle the Auto graphics quality: a harbour-like view as a level's
// chase camera sees it (land, a road, the sea with its waves, rows of container-sized boxes casting shadows,
// a truck in front of the camera), built in code so the measurement does not depend on any scene file.
namespace hh {

class Runtime;

// Fills an empty runtime with the probe scene.
void BuildQualityProbe(Runtime& runtime);

// What menus and levels draw beyond the probe scene, in parts: 1 a lamp lighting the truck, 2 a marker
// sprite, 3 smoke and sparks (blended and glowing). Drawn behind the splash, a part a frame, they have the
// driver prepare its code for every kind of draw before a screen that shows them needs it.
constexpr int kWarmUpParts = 3;
// Adds part `part` (1 to kWarmUpParts; others add nothing) to the probe scene.
void AddWarmUpPart(Runtime& runtime, int part);

}  // namespace hh
