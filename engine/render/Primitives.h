#pragma once
// Procedural meshes for the low-poly look: flat-shaded faces with per-vertex colours, centred on the origin
// (the centre of their bounds), y up, fronts outward. Every call returns a fresh mesh the caller owns, so
// denting one never touches another.
#include <memory>
#include <span>
#include <string_view>

#include "engine/core/Mesh.h"
#include "engine/math/Color.h"
#include "engine/math/Vec3.h"
#include "engine/render/MeshPart.h"

namespace hh {

class Primitives {
  public:
    static constexpr int kMinSegments = 3;
    static constexpr int kMaxSegments = 64;
    static constexpr int kMaxGrid = 128;

    static std::shared_ptr<Mesh> Box(Vec3 size, Color color = Color::White());
    // A ramp: full height at the back (-z), sloping down to the bottom edge at the front (+z).
    static std::shared_ptr<Mesh> Wedge(Vec3 size, Color color = Color::White());
    // Facing up, in the y = 0 plane, split into subdivisions × subdivisions cells.
    static std::shared_ptr<Mesh> Plane(float width, float depth, int subdivisions = 1,
                                       Color color = Color::White());
    // Round primitives stand on the y axis.
    static std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments = 12,
                                          Color color = Color::White());
    static std::shared_ptr<Mesh> Cone(float radius, float height, int segments = 12,
                                      Color color = Color::White());
    static std::shared_ptr<Mesh> Sphere(float radius, int segments = 12, Color color = Color::White());
    // `height` is the full length, caps included (at least the diameter).
    static std::shared_ptr<Mesh> Capsule(float radius, float height, int segments = 12,
                                         Color color = Color::White());
    // A rounded mound with a slightly uneven surface, open underneath (it sits on the ground).
    static std::shared_ptr<Mesh> Hill(float radius, float height, int segments = 12,
                                      Color color = Color::White());

    // A box of fine panels for bodies that dent: about `cells` cells along the longest edge, vertices shared
    // inside each face, edges rounded by `rounding` metres.
    static std::shared_ptr<Mesh> Shell(Vec3 size, int cells = 16, float rounding = 0.0f,
                                       Color color = Color::White());

    // One part on its own, placed by its offset and rotation. Bad sizes log one line naming `where`; a
    // primitive number outside the enumeration logs a line and gives nullptr.
    static std::shared_ptr<Mesh> FromPart(const MeshPart& part, std::string_view where = {});
    // All parts combined into one mesh (unknown ones skipped); an empty list gives an empty mesh.
    static std::shared_ptr<Mesh> Build(std::span<const MeshPart> parts, std::string_view where = {});
};

}  // namespace hh
