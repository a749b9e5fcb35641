#pragma once
// One procedural piece of a model as scene files describe it: a primitive with its size, colour and local
// placement inside the model. A truck cab, a crane boom or a hill is a list of these, combined into one mesh
// (Primitives::Build). Sizes are full extents in metres: x width, y height, z depth; round primitives use x
// and z as their diameters. For "plane", y is ignored and `segments` is the grid subdivision per side.
#include "engine/math/Color.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace hh {

template <class T>
class Describer;

// Written by name in scene files: "box", "cylinder", "wedge", "plane", "sphere", "capsule", "cone", "hill".
enum class PrimitiveType { Box, Cylinder, Wedge, Plane, Sphere, Capsule, Cone, Hill };

const char* PrimitiveName(PrimitiveType type);

struct MeshPart {
    PrimitiveType primitive = PrimitiveType::Box;
    Vec3 size = Vec3::One();
    int segments = 12;  // around the axis of round primitives and hills; grid cells per side of a plane
    Color color = Color::White();
    Vec3 position;        // offset of the part's centre in the model
    Quat rotation;        // turn of the part in the model
    bool smooth = false;  // smooth normals across shallow edges instead of flat facets

    bool operator==(const MeshPart&) const = default;
    static void describe(Describer<MeshPart>& d);
};

}  // namespace hh
