#pragma once
// Sky, clouds, ambient light, fog and lamps of a scene: its time of day, with the sun (Light). Set by placing
// this component on any object. Without one the defaults below apply (a bright late-morning harbour sky).
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vec3.h"

namespace hh {

template <class T>
class Describer;

class Runtime;

class RenderSettings : public Component {
    HH_COMPONENT(RenderSettings)
  public:
    Color skyTopColor = Color(0.24f, 0.50f, 0.86f);
    Color skyHorizonColor = Color(0.74f, 0.86f, 0.96f);
    Color groundColor = Color(0.55f, 0.60f, 0.62f);         // below the horizon, where nothing is drawn
    Color ambientSkyColor = Color(0.62f, 0.72f, 0.86f);     // light from above
    Color ambientGroundColor = Color(0.42f, 0.40f, 0.36f);  // light bounced from below
    float ambientIntensity = 0.62f;
    bool fog = true;
    Color fogColor = Color(0.74f, 0.86f, 0.96f);
    float fogStart = 40.0f;      // metres from the camera where haze begins
    float fogDensity = 0.0045f;  // per metre beyond fogStart (squared exponential)
    float sunSize = 1.0f;        // scale of the sun's disc and glow in the sky, 0 for none
    float cloudCover = 0.45f;    // share of the sky under cloud, 0 clear .. 1 overcast
    Color cloudColor = Color(0.97f, 0.97f, 0.98f);
    Vec2 cloudWind = Vec2(6.0f, 2.5f);  // metres per second the clouds drift (x, z)
    // Whether the scene's point lights (lamps) shine: off by day, on at dusk. Their glowing heads are the
    // lamps' own emissive colour either way.
    bool lampsOn = false;

    // The settings in force: the first active and enabled RenderSettings in scene order, else the defaults.
    static const RenderSettings& Current(const Runtime& runtime);
    static const RenderSettings& Defaults();

    static void describe(Describer<RenderSettings>& d);

  private:
    void Enlist(bool listed) override;
};

}  // namespace hh
