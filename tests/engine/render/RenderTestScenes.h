/*
 * Assembles complete scenes inside a caller's Runtime from coloured primitive parts. Part fills
 * one MeshPart, TruckParts and CarParts gather those into models, and AddModel turns a part list
 * into an object with a filter and a renderer. BuildYard and BuildHarbor place such models, add a
 * sun and return the camera, which belongs to an object in that Runtime. Harbour positions come
 * from a number stream with a fixed seed, so the same counts give the same layout. Drawing tests
 * look for colours at fixed places in the picture and count meshes, so moving, adding or
 * recolouring something here can change their results.
 */
#pragma once
// Small scenes built in code for the drawing tests: a grey yard under a sky with a red truck in the middle.
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"

namespace hh::test {

// Red is over seven times green and blue, well beyond the factor of 2.5 by which the screenshot
// tests recognise the truck, which leaves room for light and shade.
inline constexpr Color kTruckRed{0.85f, 0.12f, 0.10f};
// Nearly equal channels, so bare ground is not mistaken for the truck.
inline constexpr Color kYardGrey{0.55f, 0.56f, 0.58f};

// Returns the object so that callers can still turn it, tag it or change its renderer. The part
// colours travel in the shape, while tint goes to the renderer.
inline GameObject* AddModel(Runtime& rt, const std::string& name, std::vector<MeshPart> parts, Vec3 position,
                            Color tint = Color::White()) {
    GameObject* o = rt.CreateObject(name);
    o->transform().SetLocalPosition(position);
    o->AddComponent<MeshFilter>()->shape = std::move(parts);
    o->AddComponent<MeshRenderer>()->color = tint;
    return o;
}

// Position is the part's centre, so a part standing on the ground needs y at half its height.
// Euler angles are in degrees.
inline MeshPart Part(PrimitiveType type, Vec3 size, Color color, Vec3 position = {}, Vec3 euler = {},
                     int segments = 12) {
    MeshPart p;
    p.segments = segments;
    p.primitive = type;
    p.size = size;
    p.color = color;
    p.position = position;
    p.rotation = Quat::Euler(euler);
    return p;
}

// A low-poly truck: chassis, cab, windscreen, cargo bed and four wheels, about 2.4 × 2.6 × 6 m.
inline std::vector<MeshPart> TruckParts(Color body) {
    const Color dark{0.12f, 0.13f, 0.15f}, glass{0.20f, 0.32f, 0.42f}, metal{0.70f, 0.72f, 0.75f};
    // Heights stack up from the chassis, which spans 0.5 to 1.0 m: the bed fills 1.0 to 1.3 and
    // the cargo box 1.3 to 2.5. The windscreen's front is at z 2.785, just ahead of the cab's at
    // 2.75, so the two do not share a plane.
    std::vector<MeshPart> p = {
        Part(PrimitiveType::Box, {2.2f, 0.5f, 5.8f}, dark, {0, 0.75f, 0}),
        Part(PrimitiveType::Box, {2.3f, 1.6f, 1.9f}, body, {0, 1.8f, 1.8f}),
        Part(PrimitiveType::Wedge, {2.3f, 0.5f, 0.5f}, body, {0, 1.25f, 2.95f}),
        Part(PrimitiveType::Box, {2.0f, 0.7f, 0.05f}, glass, {0, 2.15f, 2.76f}),
        Part(PrimitiveType::Box, {2.3f, 0.3f, 3.6f}, metal, {0, 1.15f, -1.0f}),
        Part(PrimitiveType::Box, {2.3f, 1.2f, 3.4f}, body, {0, 1.9f, -1.1f}),
    };
    // Cylinders stand along y, so 90 degrees about z lays the axle along x. The centre height
    // equals the 0.5 m radius, which puts the tyres on y = 0.
    for (float x : {-1.05f, 1.05f})
        for (float z : {1.8f, -1.8f})
            p.push_back(Part(PrimitiveType::Cylinder, {1.0f, 0.45f, 1.0f}, dark, {x, 0.5f, z}, {0, 0, 90}));
    return p;
}

// Camera behind and above the truck, looking at it; the sun high on the left.
inline Camera* BuildYard(Runtime& rt, Color truck = kTruckRed) {
    // Ground and truck are one model each; the yard tests expect exactly two meshes drawn, so
    // another model here would break them.
    AddModel(rt, "Ground", {Part(PrimitiveType::Plane, {200, 0, 200}, kYardGrey)}, {});
    AddModel(rt, "Truck", TruckParts(truck), {0, 0, 0});
    GameObject* sun = rt.CreateObject("Sun");
    sun->transform().SetEulerAngles({50, 30, 0});
    sun->AddComponent<Light>();
    GameObject* cam = rt.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().SetLocalPosition({4.5f, 4.0f, -7.5f});
    // Aims at the truck's body so that it fills the middle of the picture, where the tests sample
    // for red.
    cam->transform().LookAt({0, 1.7f, -0.5f});
    return cam->AddComponent<Camera>();
}

}  // namespace hh::test

namespace hh::test {

// A small car: body, cabin with windows, four wheels.
inline std::vector<MeshPart> CarParts(Color body) {
    const Color dark{0.10f, 0.10f, 0.12f}, glass{0.22f, 0.34f, 0.45f};
    // The roof slab is 2 cm wider and longer than the cabin, and the cabin sinks 5 mm into the
    // body, which keeps their faces off shared planes.
    std::vector<MeshPart> p = {
        Part(PrimitiveType::Box, {1.8f, 0.6f, 4.0f}, body, {0, 0.65f, 0}),
        Part(PrimitiveType::Box, {1.6f, 0.55f, 2.0f}, glass, {0, 1.22f, -0.2f}),
        Part(PrimitiveType::Box, {1.62f, 0.08f, 2.02f}, body, {0, 1.53f, -0.2f}),
        Part(PrimitiveType::Wedge, {1.6f, 0.55f, 0.5f}, glass, {0, 1.22f, 1.05f}),
    };
    for (float x : {-0.85f, 0.85f})
        for (float z : {1.25f, -1.25f})
            p.push_back(
                Part(PrimitiveType::Cylinder, {0.66f, 0.3f, 0.66f}, dark, {x, 0.33f, z}, {0, 0, 90}, 10));
    return p;
}

// A deterministic number stream for laying out test scenes.
class SceneRandom {
  public:
    explicit SceneRandom(uint32_t seed) : state_(seed) {}
    float Next() {
        // A linear congruential step; unsigned arithmetic wraps modulo 2^32, so the sequence is
        // the same on each platform.
        state_ = state_ * 1664525u + 1013904223u;
        // Keeps the upper 24 bits, which a float holds exactly, and divides by 2^24: the result
        // runs from 0 to just under 1. The dropped low bits are the least random ones in such a
        // generator.
        return static_cast<float>(state_ >> 8) / 16777216.0f;
    }
    // Uses up one number per call, so an added or removed call shifts whatever is drawn after it.
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }

  private:
    uint32_t state_;
};

// The defaults give 50 props of each of the four kinds and 25 cars on the road; a count of zero
// leaves that group out.
struct HarborCounts {
    int props = 200;
    int cars = 50;
};

// A level-sized harbour: quay and grass, sea, a road loop with markings, hills, stacked containers, trees,
// lamps, a crane, parked and driving cars and the player's truck, with the camera behind the truck.
inline Camera* BuildHarbor(Runtime& rt, HarborCounts counts = {}) {
    SceneRandom rnd(7);
    const Color concrete{0.66f, 0.66f, 0.64f}, grass{0.42f, 0.66f, 0.32f}, sea{0.16f, 0.45f, 0.66f},
        asphalt{0.26f, 0.27f, 0.29f}, paint{0.95f, 0.95f, 0.90f}, hillGreen{0.36f, 0.58f, 0.28f};
    const Color containerColors[] = {{0.80f, 0.20f, 0.16f}, {0.16f, 0.40f, 0.72f}, {0.95f, 0.58f, 0.12f},
                                     {0.22f, 0.60f, 0.36f}, {0.85f, 0.82f, 0.75f}, {0.55f, 0.30f, 0.60f}};
    const Color carColors[] = {{0.90f, 0.85f, 0.20f}, {0.20f, 0.50f, 0.85f}, {0.92f, 0.92f, 0.92f},
                               {0.15f, 0.65f, 0.55f}, {0.85f, 0.35f, 0.15f}, {0.30f, 0.30f, 0.34f}};

    // Lies 2 cm under the quay's top at y = 0, so the two surfaces do not fight for the same depth
    // where they overlap.
    AddModel(rt, "Grass", {Part(PrimitiveType::Plane, {600, 0, 380}, grass)}, {0, -0.02f, -110});
    AddModel(rt, "Quay", {Part(PrimitiveType::Box, {160, 1.0f, 120}, concrete)}, {0, -0.5f, 20});
    GameObject* water =
        AddModel(rt, "Sea", {Part(PrimitiveType::Plane, {800, 0, 500}, sea)}, {0, -1.2f, 330});
    water->GetComponent<MeshRenderer>()->specular = 0.8f;
    water->GetComponent<MeshRenderer>()->smoothness = 0.9f;
    water->GetComponent<MeshRenderer>()->castShadows = false;
    // Road: a straight run along z with dashed centre markings.
    AddModel(rt, "Road", {Part(PrimitiveType::Box, {9, 0.05f, 240}, asphalt)}, {0, 0.01f, 10});
    std::vector<MeshPart> dashes;
    // A dash each 6 m: 2.5 m of paint, then a 3.5 m gap.
    for (int i = 0; i < 40; ++i)
        dashes.push_back(Part(PrimitiveType::Box, {0.2f, 0.02f, 2.5f}, paint, {0, 0, -110.0f + i * 6.0f}));
    AddModel(rt, "RoadMarkings", dashes, {0, 0.045f, 10})->GetComponent<MeshRenderer>()->castShadows = false;
    for (int i = 0; i < 8; ++i) {
        float x = rnd.Range(-220, 220), z = rnd.Range(-260, -90);
        float r = rnd.Range(25, 60), h = rnd.Range(12, 35);
        MeshPart hill = Part(PrimitiveType::Hill, {2 * r, h, 2 * r}, hillGreen);
        hill.segments = 16;
        // The hill's mesh is centred on its origin, so this sinks its foot half a metre: a height
        // of 20 gives a centre at 9.5 and a foot at -0.5.
        AddModel(rt, "Hill", {hill}, {x, h * 0.5f - 0.5f, z});
    }

    int placed = 0;
    // Places one prop and advances placed, which picks the kind, the colours and the stack height,
    // and also ends the loop below.
    auto propAt = [&](Vec3 pos) {
        int kind = placed % 4;
        GameObject* o = nullptr;
        if (kind == 0) {  // containers, stacked one to three high
            Color c = containerColors[placed % 6];
            std::vector<MeshPart> stack;
            // Containers come at placed = 0, 4, 8, 12, which gives heights of 1, 2, 3 and 1 again.
            int high = 1 + placed % 3;
            for (int k = 0; k < high; ++k) {
                Color ck = containerColors[(placed + k) % 6];
                // A step of 2.55 m for boxes 2.5 m high leaves a 5 cm gap, so stacked faces do not
                // coincide.
                stack.push_back(Part(PrimitiveType::Box, {2.4f, 2.5f, 6.0f}, ck, {0, 1.25f + 2.55f * k, 0}));
            }
            (void)c;
            o = AddModel(rt, "Container", stack, pos);
        } else if (kind == 1) {  // trees
            // Braces evaluate left to right, so red is drawn before green with any compiler and
            // the layout stays repeatable.
            Color leaf{0.25f + rnd.Range(0, 0.1f), 0.55f + rnd.Range(0, 0.1f), 0.22f};
            o = AddModel(
                rt, "Tree",
                {Part(PrimitiveType::Cylinder, {0.4f, 2.0f, 0.4f}, {0.45f, 0.30f, 0.18f}, {0, 1.0f, 0}),
                 Part(PrimitiveType::Cone, {2.6f, 3.6f, 2.6f}, leaf, {0, 3.6f, 0})},
                pos);
        } else if (kind == 2) {  // crates and barrels
            o = AddModel(rt, "Crate",
                         {Part(PrimitiveType::Box, {1.2f, 1.2f, 1.2f}, {0.72f, 0.52f, 0.30f}, {0, 0.6f, 0}),
                          Part(PrimitiveType::Cylinder, {0.8f, 1.1f, 0.8f}, {0.20f, 0.45f, 0.75f},
                               {1.3f, 0.55f, 0.2f})},
                         pos);
        } else {  // lamp posts
            // The pale sphere is only coloured geometry; no light component is added.
            GameObject* lamp = AddModel(
                rt, "Lamp",
                {Part(PrimitiveType::Cylinder, {0.18f, 5.0f, 0.18f}, {0.35f, 0.36f, 0.40f}, {0, 2.5f, 0}),
                 Part(PrimitiveType::Box, {0.3f, 0.15f, 1.2f}, {0.35f, 0.36f, 0.40f}, {0, 5.0f, 0.5f}),
                 Part(PrimitiveType::Sphere, {0.35f, 0.35f, 0.35f}, {1.0f, 0.95f, 0.8f}, {0, 4.85f, 1.0f})},
                pos);
            o = lamp;
        }
        o->transform().SetEulerAngles({0, rnd.Range(0, 4) > 2 ? 90.0f : 0.0f, 0});
        ++placed;
    };
    while (placed < counts.props) {
        float side = rnd.Next() < 0.5f ? -1.0f : 1.0f;
        // At least 8 m from the centre line, even a 6 m container turned across stays clear of the
        // road's 4.5 m half width. Props are not kept apart from each other.
        propAt({side * rnd.Range(8, 75), 0, rnd.Range(-35, 75)});
    }

    // The crane at the quay edge.
    AddModel(rt, "Crane",
             {Part(PrimitiveType::Box, {1.2f, 22, 1.2f}, {0.95f, 0.75f, 0.10f}, {0, 11, 0}),
              Part(PrimitiveType::Box, {1.0f, 1.0f, 26}, {0.95f, 0.75f, 0.10f}, {0, 21.5f, 8}),
              Part(PrimitiveType::Box, {3, 2.5f, 3}, {0.30f, 0.32f, 0.36f}, {0, 20.5f, -3.5f}),
              Part(PrimitiveType::Box, {4, 0.6f, 4}, {0.30f, 0.32f, 0.36f}, {0, 0.3f, 0})},
             {14, 0, 62});

    for (int i = 0; i < counts.cars; ++i) {
        bool onRoad = i % 2 == 0;
        // Even cars take the road: multiples of four in the left lane facing -z, the others in the
        // right lane facing +z, 17.2 m apart within a lane. Only parked cars draw random numbers.
        Vec3 pos = onRoad ? Vec3{i % 4 == 0 ? -2.2f : 2.2f, 0, -100.0f + i * 4.3f}
                          : Vec3{rnd.Range(-60, 60), 0, rnd.Range(-30, 70)};
        GameObject* car = AddModel(rt, "Car", CarParts(carColors[i % 6]), pos);
        car->tag = "Traffic";
        car->transform().SetEulerAngles({0, onRoad ? (i % 4 == 0 ? 180.0f : 0.0f) : rnd.Range(0, 360), 0});
    }

    GameObject* truck = AddModel(rt, "Truck", TruckParts(kTruckRed), {2.2f, 0, 6});
    truck->tag = "Player";

    GameObject* sun = rt.CreateObject("Sun");
    sun->transform().SetEulerAngles({48, 35, 0});
    sun->AddComponent<Light>();

    GameObject* cam = rt.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    // Offsets from the truck at (2.2, 0, 6): 3 m to the right and 11.5 m behind. Moving the truck
    // means changing this line and the LookAt target too.
    cam->transform().SetLocalPosition({2.2f + 3.0f, 5.2f, 6 - 11.5f});
    cam->transform().LookAt({2.2f, 1.6f, 9.0f});
    return cam->AddComponent<Camera>();
}

}  // namespace hh::test
