#pragma once
// Assembles triangle meshes for the flat-shaded low-poly look: every face gets its own vertices and its face
// normal, so edges stay crisp. Faces are oriented from an outward hint, so callers never hand-order corners.
// Winding: a triangle's front is where Cross(b - a, c - a) points (clockwise seen from outside in this
// left-handed world), which is what the renderer treats as front.
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "engine/core/Mesh.h"
#include "engine/math/Color.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace hh {

class MeshBuilder {
  public:
    // A flat triangle whose front faces `outward`.
    void Triangle(Vec3 a, Vec3 b, Vec3 c, Vec3 outward, Color color);
    // A flat convex polygon (corners in order around it, either way round) whose front faces `outward`.
    void Face(std::span<const Vec3> corners, Vec3 outward, Color color);
    void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 outward, Color color);
    // A patch of nu x nv cells spanning corner .. corner + u + v whose vertices are shared by neighbouring
    // cells, so the patch shades smoothly when its points are moved later (dents); fronts face `outward`.
    // `warp`, when given, moves every grid point (rounded edges); the normals follow the warped surface.
    void Grid(Vec3 corner, Vec3 u, Vec3 v, int nu, int nv, Vec3 outward, Color color,
              const std::function<Vec3(Vec3)>& warp = {});
    // Copies `part` in, placed by position, rotation and scale (normals follow the scale correctly).
    void Append(const Mesh& part, Vec3 position = Vec3::Zero(), Quat rotation = Quat::Identity(),
                Vec3 scale = Vec3::One());
    // Averages the normals of coincident vertices whose faces meet at less than `creaseDegrees`.
    void SmoothNormals(float creaseDegrees);

    Mesh& mesh() { return mesh_; }
    size_t VertexCount() const { return mesh_.vertices.size(); }
    // The finished mesh with its bounds computed.
    std::shared_ptr<Mesh> Finish(std::string name);

  private:
    uint32_t AddVertex(Vec3 p, Vec3 n, Color c);
    Mesh mesh_;
};

}  // namespace hh
