#include "engine/physics/MeshCollider.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MeshSource.h"
#include "engine/data/Describer.h"
#include "engine/physics/PhysicsState.h"
#include "engine/physics/PhysicsWorld.h"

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

// Meshes with more vertices than this collide as the hull of their extreme points in kHullDirections;
// collision cost grows with the point count.
constexpr size_t kHullPointLimit = 64;

// The 26 directions of a cube's faces, edges and corners (so boxes keep their corners and their exact
// extents) and 38 more spread evenly over the sphere (for rounded shapes).
const std::vector<Vec3>& HullDirections() {
    static const std::vector<Vec3> directions = [] {
        std::vector<Vec3> d;
        for (int x = -1; x <= 1; ++x)
            for (int y = -1; y <= 1; ++y)
                for (int z = -1; z <= 1; ++z)
                    if (x || y || z)
                        d.push_back(Vec3{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)}
                                        .Normalized());
        constexpr int kSpread = 38;
        for (int i = 0; i < kSpread; ++i) {
            const float y = 1.0f - 2.0f * (static_cast<float>(i) + 0.5f) / kSpread;
            const float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
            const float phi = 2.39996323f * static_cast<float>(i);  // the golden angle
            d.push_back({r * std::cos(phi), y, r * std::sin(phi)});
        }
        return d;
    }();
    return directions;
}

Vec3 AbsScale(Vec3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

}  // namespace

MeshCollider::MeshCollider(const MeshCollider& other)
    : Collider(other), sharedMesh(other.adopted_ ? nullptr : other.sharedMesh), convex(other.convex) {}

void MeshCollider::describe(Describer<MeshCollider>& d) {
    d.base<Collider>();
    d.field("convex", &MeshCollider::convex);
}

void MeshCollider::Awake() {
    AdoptSourceMesh();
}

void MeshCollider::AdoptSourceMesh() {
    if (sharedMesh || !attached()) return;
    if (auto* source = GetComponent<MeshSource>()) {
        sharedMesh = source->SharedMesh();
        adopted_ = sharedMesh != nullptr;
    }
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
    const auto& v = sharedMesh->vertices;
    auto hull = std::make_unique<btConvexHullShape>();
    if (v.size() <= kHullPointLimit) {
        for (const Vec3& p : v) hull->addPoint(ToBt(Vec3::Scale(p, scale)), false);
    } else {
        if (!SupportCurrent(scale)) ScanSupport(scale);
        std::vector<uint32_t> points = support_.index;
        std::sort(points.begin(), points.end());
        points.erase(std::unique(points.begin(), points.end()), points.end());
        for (uint32_t i : points) hull->addPoint(ToBt(Vec3::Scale(v[i], scale)), false);
    }
    hull->setMargin(0.01f);  // before the bounds are cached: they include the margin
    hull->recalcLocalAabb();
    return hull;
}

bool MeshCollider::SupportCurrent(Vec3 scale) const {
    return support_.mesh == sharedMesh.get() && support_.version == sharedMesh->version &&
           support_.scale == scale && support_.index.size() == HullDirections().size();
}

void MeshCollider::ScanSupport(Vec3 scale, std::span<const size_t> directions) {
    const auto& dirs = HullDirections();
    const auto& v = sharedMesh->vertices;
    if (directions.empty()) {
        support_.index.assign(dirs.size(), 0);
        support_.reach.assign(dirs.size(), -std::numeric_limits<float>::infinity());
    }
    // One walk over the vertices for all the directions asked, four side by side in one register; each
    // keeps the first vertex furthest along it (the same sums in the same order as one at a time). The
    // extreme point of the scaled mesh along d is the mesh's own extreme point along scale * d.
    using Floats = float __attribute__((vector_size(16)));
    using Ints = int32_t __attribute__((vector_size(16)));
    constexpr size_t kLanes = 4;
    const size_t count = directions.empty() ? dirs.size() : directions.size();
    const size_t groups = (count + kLanes - 1) / kLanes;
    std::vector<Floats> dx(groups), dy(groups), dz(groups), best(groups);
    std::vector<Ints> at(groups);
    for (size_t g = 0; g < groups; ++g) {
        for (size_t l = 0; l < kLanes; ++l) {
            const size_t j = g * kLanes + l;
            const Vec3 d =
                j >= count ? Vec3{} : Vec3::Scale(dirs[directions.empty() ? j : directions[j]], scale);
            dx[g][l] = d.x;
            dy[g][l] = d.y;
            dz[g][l] = d.z;
            best[g][l] = -std::numeric_limits<float>::infinity();
            at[g][l] = 0;
        }
    }
    for (size_t i = 0; i < v.size(); ++i) {
        const float x = v[i].x, y = v[i].y, z = v[i].z;
        const Ints index = Ints{} + static_cast<int32_t>(i);
        for (size_t g = 0; g < groups; ++g) {
            const Floats r = x * dx[g] + y * dy[g] + z * dz[g];
            const Ints further = r > best[g];
            best[g] = std::bit_cast<Floats>((std::bit_cast<Ints>(r) & further) |
                                            (std::bit_cast<Ints>(best[g]) & ~further));
            at[g] = (index & further) | (at[g] & ~further);
        }
    }
    for (size_t j = 0; j < count; ++j) {
        const size_t k = directions.empty() ? j : directions[j];
        support_.index[k] = static_cast<uint32_t>(at[j / kLanes][j % kLanes]);
        support_.reach[k] = best[j / kLanes][j % kLanes];
    }
    support_.mesh = sharedMesh.get();
    support_.version = sharedMesh->version;
    support_.scale = scale;
}

void MeshCollider::RebuildFromMesh() {
    support_.mesh = nullptr;
    RequestRebuild();
}

void MeshCollider::RebuildFromMesh(std::span<const uint32_t> moved, uint64_t versionBefore) {
    AdoptSourceMesh();
    const Vec3 scale = attached() ? AbsScale(transform().lossyScale()) : Vec3::One();
    if (!sharedMesh || !std::is_sorted(moved.begin(), moved.end())) {
        RebuildFromMesh();
        return;
    }
    // Brought up to date from the moved vertices: a direction whose extreme point moved is looked for again
    // over the whole mesh, every other one only has to meet the moved vertices.
    const bool known = support_.mesh == sharedMesh.get() && support_.version == versionBefore &&
                       support_.scale == scale && support_.index.size() == HullDirections().size();
    if (known) {
        const auto& dirs = HullDirections();
        const auto& v = sharedMesh->vertices;
        // The box round the moved vertices: a direction whose extreme point the box cannot pass has nothing
        // to look at. Rounding keeps the box's reach at or above each of its vertices' (every product and
        // sum below is no smaller than the vertex's own, in the same order).
        Mesh::BoundsScan box;
        for (uint32_t i : moved)
            if (i < v.size()) box.Add(v[i]);
        const Vec3 lo = box.lo, hi = box.hi;
        std::vector<size_t> lost;
        for (size_t k = 0; k < dirs.size(); ++k) {
            if (std::binary_search(moved.begin(), moved.end(), support_.index[k])) {
                lost.push_back(k);
                continue;
            }
            const Vec3 d = Vec3::Scale(dirs[k], scale);
            const float boxReach = std::max(lo.x * d.x, hi.x * d.x) + std::max(lo.y * d.y, hi.y * d.y) +
                                   std::max(lo.z * d.z, hi.z * d.z);
            if (!(boxReach > support_.reach[k])) continue;
            for (uint32_t i : moved) {
                if (i >= v.size()) continue;
                const float r = Vec3::Dot(v[i], d);
                if (r > support_.reach[k]) {
                    support_.reach[k] = r;
                    support_.index[k] = i;
                }
            }
        }
        if (!lost.empty()) ScanSupport(scale, lost);
        support_.version = sharedMesh->version;
    }
    RequestRebuild();
}

void MeshCollider::RequestRebuild() {
    if (!attached() || !worldState()) return;  // not in the world: it is built from the mesh when it joins
    PhysicsWorld::Of(runtime()).MarkDirty(*this);
}

uint64_t MeshCollider::ShapeKey() const {
    uint64_t ptr = reinterpret_cast<uintptr_t>(sharedMesh.get());
    uint64_t version = sharedMesh ? sharedMesh->version : 0;
    return (ptr * 1099511628211ull) ^ (version * 0x9E3779B97F4A7C15ull) ^ (convex ? 1u : 0u);
}

}  // namespace hh
