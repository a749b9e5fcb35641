#include "engine/physics/MeshCollider.h"

#include <BulletCollision/CollisionShapes/btShapeHull.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MeshSource.h"
#include "engine/data/Describer.h"
#include "engine/physics/PhysicsState.h"

namespace hh {

namespace {

// A concave mesh shape that owns the triangle data it points at.
class OwnedTriangleMeshShape : public btBvhTriangleMeshShape {
  public:
    explicit OwnedTriangleMeshShape(std::unique_ptr<btTriangleMesh> data)
        : btBvhTriangleMeshShape(data.get(), true), data_(std::move(data)) {}

  private:
    std::unique_ptr<btTriangleMesh> data_;
};

// Hulls of big meshes are cut down to this many points; collision cost grows with the point count.
constexpr int kHullPointLimit = 64;

}  // namespace

void MeshCollider::describe(Describer<MeshCollider>& d) {
    d.base<Collider>();
    d.field("convex", &MeshCollider::convex);
}

void MeshCollider::Awake() {
    AdoptSourceMesh();
}

void MeshCollider::AdoptSourceMesh() {
    if (sharedMesh || !attached()) return;
    if (auto* source = GetComponent<MeshSource>()) sharedMesh = source->SharedMesh();
}

std::unique_ptr<btCollisionShape> MeshCollider::BuildShape(Vec3 scale) {
    if (convex) return BuildHull(scale);
    AdoptSourceMesh();
    if (!sharedMesh || sharedMesh->TriangleCount() == 0 || !sharedMesh->Valid()) {
        if (!warnedEmpty_)
            Log::Warning("MeshCollider on '" + gameObject().Path() +
                         "': " + (sharedMesh ? "the mesh has no valid triangles" : "there is no mesh") +
                         "; it collides with nothing");
        warnedEmpty_ = true;
        return nullptr;
    }
    auto data = std::make_unique<btTriangleMesh>(true, false);
    const auto& v = sharedMesh->vertices;
    const auto& t = sharedMesh->triangles;
    for (size_t i = 0; i + 2 < t.size(); i += 3)
        data->addTriangle(ToBt(Vec3::Scale(v[t[i]], scale)), ToBt(Vec3::Scale(v[t[i + 1]], scale)),
                          ToBt(Vec3::Scale(v[t[i + 2]], scale)), false);
    return std::make_unique<OwnedTriangleMeshShape>(std::move(data));
}

std::unique_ptr<btCollisionShape> MeshCollider::BuildHull(Vec3 scale) {
    AdoptSourceMesh();
    if (!sharedMesh || sharedMesh->vertices.size() < 4) {
        if (!warnedEmpty_)
            Log::Warning("MeshCollider on '" + gameObject().Path() + "': " +
                         (sharedMesh ? "a convex hull needs at least 4 vertices" : "there is no mesh") +
                         "; it collides with nothing");
        warnedEmpty_ = true;
        return nullptr;
    }
    auto hull = std::make_unique<btConvexHullShape>();
    for (const Vec3& p : sharedMesh->vertices) hull->addPoint(ToBt(Vec3::Scale(p, scale)), false);
    hull->recalcLocalAabb();
    if (hull->getNumPoints() > kHullPointLimit) {
        btShapeHull reduced(hull.get());
        reduced.buildHull(hull->getMargin());
        auto small = std::make_unique<btConvexHullShape>();
        for (int i = 0; i < reduced.numVertices(); ++i) small->addPoint(reduced.getVertexPointer()[i], false);
        small->recalcLocalAabb();
        if (small->getNumPoints() >= 4) hull = std::move(small);
    }
    hull->setMargin(0.01f);
    return hull;
}

uint64_t MeshCollider::ShapeKey() const {
    uint64_t ptr = reinterpret_cast<uintptr_t>(sharedMesh.get());
    uint64_t version = sharedMesh ? sharedMesh->version : 0;
    return (ptr * 1099511628211ull) ^ (version * 0x9E3779B97F4A7C15ull) ^ (convex ? 1u : 0u);
}

}  // namespace hh
