#pragma once
// The test scene the renderer measures to settle the Auto graphics quality: a harbour-like view as a level's
// chase camera sees it (land, a road, the sea with its waves, rows of container-sized boxes casting shadows,
// a truck in front of the camera), built in code so the measurement does not depend on any scene file.
namespace hh {

class Runtime;

// Fills an empty runtime with the probe scene.
void BuildQualityProbe(Runtime& runtime);

}  // namespace hh
