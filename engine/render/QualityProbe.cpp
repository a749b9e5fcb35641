/*
 * Fills a runtime with objects made in code: light, ground, sea, boxes, a truck and a camera, then
 * a few extras on request. Piece describes one shape, Place turns a list of shapes into an object,
 * and BuildQualityProbe calls them with fixed positions, so each run measures the same view.
 * AddWarmUpPart adds its objects near the truck, inside what that camera looks at, and expects the
 * probe scene to be there already.
 */
#include "engine/render/QualityProbe.h"

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PointLight.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SpriteRenderer.h"

namespace hh {

namespace {

MeshPart Piece(PrimitiveType type, Vec3 size, Color color, Vec3 position = {}) {
    MeshPart p;
    p.primitive = type;
    p.size = size;
    p.color = color;
    p.position = position;
    return p;
}

// Returns the renderer so a caller can change how the object draws, as the sea does below; the
// others ignore it.
MeshRenderer* Place(Runtime& rt, const std::string& name, std::vector<MeshPart> parts, Vec3 position) {
    GameObject* o = rt.CreateObject(name);
    o->transform().SetLocalPosition(position);
    o->AddComponent<MeshFilter>()->shape = std::move(parts);
    return o->AddComponent<MeshRenderer>();
}

}  // namespace

void BuildQualityProbe(Runtime& rt) {
    rt.CreateObject("Render Settings")->AddComponent<RenderSettings>();
    GameObject* sun = rt.CreateObject("Sun");
    sun->transform().SetEulerAngles({48, -35, 0});
    sun->AddComponent<Light>()->intensity = 1.1f;

    // The box is 4 high and centred at y = -2, so its top lies at y = 0. In x it runs from -580 to
    // 20, exactly where the sea begins (320 - 300 = 20).
    Place(rt, "Ground", {Piece(PrimitiveType::Box, {600, 4, 600}, Color(0.52f, 0.70f, 0.36f), {0, -2, 0})},
          {-280, 0, 0});
    // The slab's own top is at y = 0; the 0.03 lift keeps it off the ground's top face, where two
    // surfaces at equal depth would flicker.
    Place(rt, "Road",
          {Piece(PrimitiveType::Box, {10, 0.5f, 600}, Color(0.23f, 0.23f, 0.23f), {0, -0.25f, 0})},
          {0, 0.03f, 0});
    MeshRenderer* sea =
        Place(rt, "Sea", {Piece(PrimitiveType::Box, {600, 0.1f, 600}, Color(0.18f, 0.44f, 0.62f))},
              {320, -1.2f, 0});
    sea->water = true;
    sea->castShadows = false;
    // Stacks of containers on both sides of the road, as far as the haze.
    const Color paints[] = {Color(0.75f, 0.22f, 0.17f), Color(0.17f, 0.50f, 0.72f),
                            Color(0.90f, 0.66f, 0.09f)};
    int n = 0;
    // Twenty rows (z = -20 to 246) of four make 80 boxes. Four per row against three paints shifts
    // the colours by one from row to row. The 1.3 offset is half the height, so each box rests on
    // y = 0.
    for (float z = -20; z < 260; z += 14)
        for (float x : {-30.0f, -16.0f, 14.0f, 26.0f}) {
            ++n;
            Place(rt, "Box" + std::to_string(n),
                  {Piece(PrimitiveType::Box, {2.5f, 2.6f, 6.1f}, paints[n % 3], {0, 1.3f, 0})}, {x, 0, z});
        }
    Place(rt, "Truck",
          {Piece(PrimitiveType::Box, {2.3f, 1.6f, 1.9f}, Color(0.85f, 0.12f, 0.10f), {0, 1.8f, 1.8f}),
           Piece(PrimitiveType::Box, {2.3f, 1.2f, 3.4f}, Color(0.55f, 0.60f, 0.62f), {0, 1.4f, -1.1f}),
           Piece(PrimitiveType::Box, {2.2f, 0.5f, 5.8f}, Color(0.12f, 0.13f, 0.15f), {0, 0.75f, 0})},
          {0, 0, 8});
    GameObject* cam = rt.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    // Position comes before LookAt, since the aim is taken from where the camera stands: 3 down
    // over 22 forward, across the truck at z = 8.
    cam->transform().SetLocalPosition({0, 4.5f, -2});
    cam->transform().LookAt({0, 1.5f, 20});
    cam->AddComponent<Camera>();
}

void AddWarmUpPart(Runtime& rt, int part) {
    if (part == 1) {
        GameObject* lamp = rt.CreateObject("Lamp");
        lamp->transform().SetLocalPosition({0, 4, 8});
        lamp->AddComponent<PointLight>()->range = 30.0f;
    } else if (part == 2) {
        GameObject* marker = rt.CreateObject("Marker");
        marker->transform().SetLocalPosition({0, 2.5f, 12});
        marker->AddComponent<SpriteRenderer>()->billboard = true;
    } else if (part == 3) {
        // One system for each blend mode, side by side at x = -1 and x = 1, so both are drawn. The
        // mode is set before the four particles are emitted.
        for (bool additive : {false, true}) {
            const Vec3 at{additive ? 1.0f : -1.0f, 2, 10};
            GameObject* puff = rt.CreateObject(additive ? "Sparks" : "Smoke");
            puff->transform().SetLocalPosition(at);
            ParticleSystem* particles = puff->AddComponent<ParticleSystem>();
            particles->additive = additive;
            particles->EmitAt(at, 4);
        }
    }
}

}  // namespace hh
