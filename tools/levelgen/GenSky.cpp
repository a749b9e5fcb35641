// The time of day of a level: the sky, haze and ambient light of its render settings, and its sun's angle,
// colour and strength. Morning comes low from the east over the sea through a light haze, noon is high and
// clear, dusk sets low in the west under an orange sky (the lamps along the road are lit then).
#include "tools/levelgen/LevelScene.h"

namespace levelgen {

namespace {

struct Rgb {
    double r, g, b;
};
Json Colour(Rgb c) {
    return Json::array({R3(c.r), R3(c.g), R3(c.b)});
}

struct TimeOfDay {
    const char* name;
    Rgb skyTop, skyHorizon, ground, ambientSky, ambientGround;
    double ambient;
    Rgb fog;
    double fogStart, fogDensity, sunSize;
    double sunPitch, sunYaw;  // the light shines along this: pitched down, heading (the sun is opposite)
    Rgb sun;
    double intensity, shadowStrength;
    bool lampsOn = false;  // the lamp posts light the road
};

// Noon is the renderer's own default sky with the sun the levels always had.
constexpr TimeOfDay kTimes[] = {
    {.name = "morning",
     .skyTop = {0.34, 0.57, 0.88},
     .skyHorizon = {0.94, 0.86, 0.74},
     .ground = {0.58, 0.60, 0.60},
     .ambientSky = {0.70, 0.72, 0.80},
     .ambientGround = {0.50, 0.44, 0.36},
     .ambient = 0.64,
     .fog = {0.91, 0.86, 0.78},
     .fogStart = 40,
     .fogDensity = 0.0048,
     .sunSize = 1.2,
     .sunPitch = 24,
     .sunYaw = -70,  // from the east-south-east, over the sea
     .sun = {1.0, 0.88, 0.70},
     .intensity = 1.1,
     .shadowStrength = 0.75},
    {.name = "noon",
     .skyTop = {0.24, 0.50, 0.86},
     .skyHorizon = {0.74, 0.86, 0.96},
     .ground = {0.55, 0.60, 0.62},
     .ambientSky = {0.62, 0.72, 0.86},
     .ambientGround = {0.42, 0.40, 0.36},
     .ambient = 0.62,
     .fog = {0.74, 0.86, 0.96},
     .fogStart = 40,
     .fogDensity = 0.0045,
     .sunSize = 1.0,
     .sunPitch = 48,
     .sunYaw = -35,
     .sun = {1.0, 0.96, 0.88},
     .intensity = 1.1,
     .shadowStrength = 0.8},
    {.name = "dusk",
     .skyTop = {0.18, 0.24, 0.46},
     .skyHorizon = {0.96, 0.60, 0.38},
     .ground = {0.38, 0.34, 0.36},
     .ambientSky = {0.56, 0.53, 0.68},
     .ambientGround = {0.42, 0.33, 0.28},
     .ambient = 0.75,
     .fog = {0.82, 0.58, 0.46},
     .fogStart = 30,
     .fogDensity = 0.0055,
     .sunSize = 1.5,
     .sunPitch = 15,
     .sunYaw = 70,  // from the west-south-west, over the land
     .sun = {1.0, 0.62, 0.36},
     .intensity = 1.1,
     .shadowStrength = 0.7,
     .lampsOn = true},
};

}  // namespace

bool KnownTimeOfDay(const std::string& name) {
    for (const TimeOfDay& t : kTimes)
        if (name == t.name) return true;
    return false;
}

void LevelScene::Sky() {
    const TimeOfDay* t = &kTimes[1];
    for (const TimeOfDay& k : kTimes)
        if (row_.timeOfDay == k.name) t = &k;
    Add({{"id", "settings"},
         {"name", "Render Settings"},
         {"components", Json::array({{{"type", "RenderSettings"},
                                      {"skyTopColor", Colour(t->skyTop)},
                                      {"skyHorizonColor", Colour(t->skyHorizon)},
                                      {"groundColor", Colour(t->ground)},
                                      {"ambientSkyColor", Colour(t->ambientSky)},
                                      {"ambientGroundColor", Colour(t->ambientGround)},
                                      {"ambientIntensity", R3(t->ambient)},
                                      {"fog", true},
                                      {"fogColor", Colour(t->fog)},
                                      {"fogStart", R3(t->fogStart)},
                                      {"fogDensity", t->fogDensity},
                                      {"sunSize", R3(t->sunSize)},
                                      {"lampsOn", t->lampsOn}}})}});
    Json sun = Group("sun", "Sun");
    sun["rotation"] = V3(t->sunPitch, WrapHeading(t->sunYaw), 0);
    sun["components"] = Json::array({{{"type", "Light"},
                                      {"color", Colour(t->sun)},
                                      {"intensity", R3(t->intensity)},
                                      {"shadows", true},
                                      {"shadowStrength", R3(t->shadowStrength)}}});
    Add(sun);
}

}  // namespace levelgen
