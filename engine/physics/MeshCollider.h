#pragma once
// A collision shape made from a triangle mesh. `sharedMesh` is taken from the object's MeshSource (its
// MeshFilter) when it is not set. A concave (non-convex) mesh is for static scenery; on a rigid body the
// mesh's convex hull is used.
// Assigning another mesh, or changing the mesh's vertices (its version), rebuilds the shape at the next step.
#include <memory>

#include "engine/core/Mesh.h"
#include "engine/physics/Collider.h"

namespace hh {

class MeshCollider : public Collider {
    HH_COMPONENT(MeshCollider)
  public:
    std::shared_ptr<Mesh> sharedMesh;
    bool convex = false;

    static void describe(Describer<MeshCollider>& d);

    void Awake() override;

    std::unique_ptr<btCollisionShape> BuildShape(Vec3 scale) override;
    uint64_t ShapeKey() const override;
    bool IsConvex() const override { return convex; }

    // The convex hull, even when `convex` is off (a mesh collider riding on a rigid body).
    std::unique_ptr<btCollisionShape> BuildHull(Vec3 scale) override;

  private:
    // Takes the object's MeshSource mesh when none is set.
    void AdoptSourceMesh();
    bool warnedEmpty_ = false;
};

}  // namespace hh
