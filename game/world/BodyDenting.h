#pragma once
// Dents an object's meshes where it is hit. A collision (with anything not tagged "Concrete": roads, ground,
// pads) gives an impact strength from the relative velocity (its vertical part damped by `YforceDamp`) along
// the contact normal toward the object's centre; every vertex within `demolutionRange` of the contact point
// is pushed by up to `maxMoveDelta` metres, falling off with the squared distance, in a direction blended
// between straight away from the contact point and level toward the object's centre (`impactDirManipulator`).
// Dents add up and are never undone. Each object's meshes are its own copies, so a dent stays on its truck.
//
// A hit that moves vertices is logged: "'Truck' dented by 'Wall': 312 vertices moved, up to 0.21 m".
//
// After the vertices move, the normals of the triangles around the dent are worked out again so that the
// crumpled panel catches the light (the rest of the mesh keeps its normals, flat faces stay flat), and the
// object's mesh colliders are rebuilt from the dented meshes before the next physics step.
//
// The deformed meshes are `optionalMeshList` when it names any, else every mesh on the object and its active
// children, fixed before the first frame.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Mesh.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec3.h"

namespace hh {

template <class T>
class Describer;
class MeshFilter;

class BodyDenting : public Component {
    HH_COMPONENT_AS(BodyDenting, "MeshDamage")
  public:
    float maxMoveDelta = 1.0f;           // metres a vertex at the contact point moves under full force
    float maxCollisionStrength = 50.0f;  // impact strength that gives full force
    float YforceDamp = 0.1f;             // share of the vertical relative velocity that counts
    float demolutionRange = 0.5f;        // radius of a dent, metres
    float impactDirManipulator = 0.0f;   // 0: away from the contact point .. 1: level toward the centre
    std::vector<Ref<MeshFilter>> optionalMeshList;

    static void describe(Describer<BodyDenting>& d);

    void Start() override;
    void OnCollisionEnter(const Collision& collision) override;

    // Dents around the world point `originPos` with `force` (clamped to 0..1).
    void OnMeshForce(Vec3 originPos, float force);

    // ---- for tests and the log
    // Vertices moved by the last impact, over all meshes.
    int lastMovedVertices() const { return lastMoved_; }
    // How far the furthest of them moved, metres.
    float lastDepth() const { return lastDepth_; }
    const std::vector<Ref<MeshFilter>>& deformedMeshes() const { return meshfilters_; }

  private:
    // Which triangles each vertex of a deformed mesh belongs to, made at its first dent, so that the
    // normals around a dent are worked out from the triangles there alone.
    struct MeshLinks {
        const Mesh* mesh = nullptr;
        size_t triangleCount = 0;
        size_t vertexCount = 0;
        std::vector<uint32_t> first;      // per vertex, where its triangles start in `triangles`
        std::vector<uint32_t> triangles;  // triangle numbers, vertex by vertex
        std::vector<uint32_t> seen;       // per vertex, the dent that last looked at it
        std::vector<uint32_t> faceSeen;   // per triangle, the dent that last worked out its face normal
        std::vector<Vec3> face;           // per triangle, its (unnormalised) face normal as of faceSeen
        uint32_t dent = 0;
        // The bounds of each run of kBlock vertices, as of `blockVersion` of `blockMesh`: a dent walks only
        // the runs it can reach.
        const Mesh* blockMesh = nullptr;
        uint64_t blockVersion = 0;
        std::vector<Mesh::BoundsScan> blocks;
    };
    static constexpr size_t kBlock = 64;
    static void Link(MeshLinks& links, const Mesh& mesh);
    void ShadeAround(Mesh& mesh, MeshLinks& links);

    std::vector<Ref<MeshFilter>> meshfilters_;
    std::vector<MeshLinks> links_;  // one per entry of meshfilters_
    float sqrDemRange_ = 0.25f;
    int lastMoved_ = 0;
    float lastDepth_ = 0.0f;
    std::vector<uint32_t> moved_;     // scratch: vertices moved in the mesh being dented
    std::vector<uint32_t> affected_;  // scratch: the moved vertices and their neighbours
};

}  // namespace hh
