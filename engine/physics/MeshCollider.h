#pragma once
// A collision shape made from a triangle mesh. `sharedMesh` is taken from the object's MeshSource (its
// MeshFilter) when it is not set. A concave (non-convex) mesh is for static scenery; on a rigid body the
// mesh's convex hull is used.
// Assigning another mesh, or changing the mesh's vertices (its version), rebuilds the shape at the next step;
// a dent says so through RebuildFromMesh.
//
// A big mesh's hull is made of its extreme points in a fixed set of directions (the exact extents along the
// axes among them), kept between rebuilds so that a dent only has to look at the vertices it moved.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Mesh.h"
#include "engine/physics/Collider.h"

namespace hh {

class MeshCollider : public Collider {
    HH_COMPONENT(MeshCollider)
  public:
    MeshCollider() = default;
    // A copy takes its own object's mesh when the original had taken its object's (a copied truck collides
    // with its own dents); a mesh set in code is shared.
    MeshCollider(const MeshCollider& other);

    std::shared_ptr<Mesh> sharedMesh;
    bool convex = false;

    static void describe(Describer<MeshCollider>& d);

    void Awake() override;

    std::unique_ptr<btCollisionShape> BuildShape(Vec3 scale) override;
    uint64_t ShapeKey() const override;
    bool IsConvex() const override { return convex; }

    // The convex hull, even when `convex` is off (a mesh collider riding on a rigid body).
    std::unique_ptr<btCollisionShape> BuildHull(Vec3 scale) override;

    // The mesh's vertices were moved (a dent): the collision shape is rebuilt from the mesh as it is now,
    // before the next physics step, keeping the contacts it has. `moved` lists the vertices that moved (in
    // ascending order) since the mesh was at version `versionBefore`, so a big hull is brought up to date
    // from those alone; without them every vertex is looked at again.
    void RebuildFromMesh();
    void RebuildFromMesh(std::span<const uint32_t> moved, uint64_t versionBefore);

  private:
    // The extreme vertex of the mesh in each hull direction, for one mesh state and scale.
    struct HullSupport {
        const Mesh* mesh = nullptr;
        uint64_t version = 0;
        Vec3 scale;
        std::vector<uint32_t> index;
        std::vector<float> reach;
    };

    // Takes the object's MeshSource mesh when none is set.
    void AdoptSourceMesh();
    bool SupportCurrent(Vec3 scale) const;
    // Finds the extreme vertices again, in the directions listed (all when empty).
    void ScanSupport(Vec3 scale, std::span<const size_t> directions = {});
    void RequestRebuild();

    HullSupport support_;
    bool adopted_ = false;  // sharedMesh came from the object's MeshSource
    bool warnedEmpty_ = false;
};

}  // namespace hh
