#pragma once
// One procedural piece of a model as scene files describe it: a primitive with its size, colour and local
// placement inside the model. A truck cab, a crane boom or a hill is a list of these, combined into one mesh
// (Primitives::Build). Sizes are full extents in metres: x width, y height, z depth; round primitives use x
// and z as their diameters. For "plane", y is ignored and `segments` is the grid subdivision per side. A
// "shell" is a box made of fine panels for bodies that dent: `segments` cells along its longest edge (the
// other edges get cells of about the same size), the vertices shared inside each face so that a dented face
// shades smoothly, and its edges rounded by `rounding` metres.
#include "engine/math/Color.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace hh {

template <class T>
class Describer;

// Written by name in scene files: "box", "cylinder", "wedge", "plane", "sphere", "capsule", "cone", "hill",
// "shell".
enum class PrimitiveType { Box, Cylinder, Wedge, Plane, Sphere, Capsule, Cone, Hill, Shell };

const char* PrimitiveName(PrimitiveType type);

struct MeshPart {
    PrimitiveType primitive = PrimitiveType::Box;
    Vec3 size = Vec3::One();
    int segments = 12;  // around the axis of round primitives and hills; grid cells per side of a plane
    Color color = Color::White();
    Vec3 position;          // offset of the part's centre in the model
    Quat rotation;          // turn of the part in the model
    bool smooth = false;    // smooth normals across shallow edges instead of flat facets
    float rounding = 0.0f;  // shell: radius of the rounded edges, metres

    bool operator==(const MeshPart&) const = default;
    static void describe(Describer<MeshPart>& d);
};

}  // namespace hh
