#include "game/world/BodyDenting.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/Describer.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshFilter.h"

namespace hh {

namespace {

// The direction part of a spherical blend from a to b (their lengths do not matter here).
Vec3 SphericalBlend(Vec3 a, Vec3 b, float t) {
    const float la = a.Magnitude(), lb = b.Magnitude();
    if (la < 1e-7f || lb < 1e-7f) return Vec3::Lerp(a, b, t);
    const Vec3 ua = a / la, ub = b / lb;
    const float cosine = Mathf::Clamp(Vec3::Dot(ua, ub), -1.0f, 1.0f);
    const float angle = std::acos(cosine);
    if (angle < 1e-4f) return ua;
    Vec3 towards = ub;
    float sine = std::sin(angle);
    if (sine < 1e-4f) {
        // Opposite directions: turn through any axis across them.
        towards = Vec3::Cross(ua, std::fabs(ua.y) < 0.9f ? Vec3::Up() : Vec3::Right()).Normalized();
        return ua * std::cos(angle * t) + towards * std::sin(angle * t);
    }
    return (ua * std::sin((1.0f - t) * angle) + ub * std::sin(t * angle)) / sine;
}

// Squared distance from p to the box lo..hi.
float SqrDistanceToBox(Vec3 p, Vec3 lo, Vec3 hi) {
    float d = 0.0f;
    for (int k = 0; k < 3; ++k) {
        const float below = lo[k] - p[k], above = p[k] - hi[k];
        if (below > 0.0f) d += below * below;
        if (above > 0.0f) d += above * above;
    }
    return d;
}

}  // namespace

void BodyDenting::describe(Describer<BodyDenting>& d) {
    d.field("maxMoveDelta", &BodyDenting::maxMoveDelta)
        .field("maxCollisionStrength", &BodyDenting::maxCollisionStrength)
        .field("YforceDamp", &BodyDenting::YforceDamp)
        .field("demolutionRange", &BodyDenting::demolutionRange)
        .field("impactDirManipulator", &BodyDenting::impactDirManipulator)
        .field("optionalMeshList", &BodyDenting::optionalMeshList);
}

void BodyDenting::Start() {
    meshfilters_.clear();
    for (const auto& f : optionalMeshList)
        if (f) meshfilters_.push_back(f);
    if (optionalMeshList.empty())
        for (MeshFilter* f : gameObject().GetComponentsInChildren<MeshFilter>()) meshfilters_.push_back(f);
    links_.assign(meshfilters_.size(), MeshLinks{});
    sqrDemRange_ = demolutionRange * demolutionRange;
}

void BodyDenting::Link(MeshLinks& links, const Mesh& mesh) {
    const size_t n = mesh.vertices.size();
    const auto& tri = mesh.triangles;
    links.mesh = &mesh;
    links.triangleCount = mesh.TriangleCount();
    links.vertexCount = n;
    links.first.assign(n + 1, 0);
    for (uint32_t i : tri) ++links.first[i + 1];
    for (size_t i = 0; i < n; ++i) links.first[i + 1] += links.first[i];
    links.triangles.assign(tri.size(), 0);
    std::vector<uint32_t> fill(links.first.begin(), links.first.end() - 1);
    for (size_t t = 0; t < tri.size(); ++t) links.triangles[fill[tri[t]]++] = static_cast<uint32_t>(t / 3);
    links.seen.assign(n, 0);
    links.faceSeen.assign(links.triangleCount, 0);
    links.face.assign(links.triangleCount, Vec3{});
    links.dent = 0;
}

void BodyDenting::ShadeAround(Mesh& mesh, MeshLinks& links) {
    if (links.mesh != &mesh || links.triangleCount != mesh.TriangleCount() ||
        links.vertexCount != mesh.vertices.size())
        Link(links, mesh);
    const auto& verts = mesh.vertices;
    const auto& tri = mesh.triangles;
    if (++links.dent == 0) {  // the stamps wrapped round: start them over
        std::fill(links.seen.begin(), links.seen.end(), 0);
        std::fill(links.faceSeen.begin(), links.faceSeen.end(), 0);
        links.dent = 1;
    }
    affected_.clear();
    for (uint32_t m : moved_)
        for (uint32_t k = links.first[m]; k < links.first[m + 1]; ++k)
            for (int c = 0; c < 3; ++c) {
                const uint32_t v = tri[3 * static_cast<size_t>(links.triangles[k]) + static_cast<size_t>(c)];
                if (links.seen[v] == links.dent) continue;
                links.seen[v] = links.dent;
                affected_.push_back(v);
            }
    // Each triangle's face normal is worked out once per dent and shared by its three corners.
    for (uint32_t v : affected_) {
        Vec3 n;
        for (uint32_t k = links.first[v]; k < links.first[v + 1]; ++k) {
            const uint32_t f = links.triangles[k];
            if (links.faceSeen[f] != links.dent) {
                links.faceSeen[f] = links.dent;
                const size_t t = 3 * static_cast<size_t>(f);
                const Vec3 a = verts[tri[t]];
                links.face[f] = Vec3::Cross(verts[tri[t + 1]] - a, verts[tri[t + 2]] - a);
            }
            n += links.face[f];
        }
        if (n.SqrMagnitude() > 0.0f) mesh.normals[v] = n.Normalized();
    }
}

void BodyDenting::OnCollisionEnter(const Collision& collision) {
    if (collision.gameObject && collision.gameObject->tag == "Concrete") return;
    if (collision.contacts.empty()) return;
    Log::Info("Collision Entered");
    Vec3 v = collision.relativeVelocity;
    v.y *= YforceDamp;
    const ContactPoint& contact = collision.contacts.front();
    // Hits that drive into the object count; a contact whose normal points away from its centre gives none.
    const float strength =
        v.Magnitude() * Vec3::Dot(contact.normal, (transform().position() - contact.point).Normalized());
    float force = 0.0f;
    if (maxCollisionStrength > 0.0f)
        force = strength / maxCollisionStrength;
    else if (strength > 0.0f)
        force = 1.0f;
    OnMeshForce(contact.point, Mathf::Clamp01(force));
    if (lastMoved_ > 0) {
        char depth[32];
        std::snprintf(depth, sizeof depth, "%.3f", lastDepth_);
        Log::Info("'" + gameObject().name + "' dented by '" +
                  (collision.gameObject ? collision.gameObject->name : std::string("?")) +
                  "': " + std::to_string(lastMoved_) + " vertices moved, up to " + depth + " m");
    }
}

void BodyDenting::OnMeshForce(Vec3 originPos, float force) {
    force = std::isfinite(force) ? Mathf::Clamp01(force) : 0.0f;
    lastMoved_ = 0;
    lastDepth_ = 0.0f;
    const Transform& self = transform();
    const Vec3 centre = self.position();
    const Quat back = Quat::Inverse(self.rotation());
    // The vertices are scaled by this object's scale, not the mesh's own.
    const Vec3 scale = self.localScale();
    const float blend = Mathf::Clamp01(impactDirManipulator);

    for (size_t f = 0; f < meshfilters_.size(); ++f) {
        MeshFilter* filter = meshfilters_[f].get();
        if (!filter) continue;
        const Vec3 at = filter->transform().position();
        const Quat turn = filter->transform().rotation();
        // The contact point among the scaled vertices; a mesh the dent cannot reach is skipped whole, by its
        // bounds, which a drawn mesh keeps when its arrays are dropped: only a mesh the dent reaches needs
        // them back.
        const Vec3 origin = Quat::Inverse(turn) * (originPos - at);
        const Bounds& bounds = filter->MeshToDraw().bounds;
        const Vec3 a = Vec3::Scale(bounds.min(), scale), b = Vec3::Scale(bounds.max(), scale);
        if (SqrDistanceToBox(origin, Vec3::Min(a, b), Vec3::Max(a, b)) >= sqrDemRange_) continue;
        Mesh& mesh = filter->GetMesh();
        if (mesh.vertices.empty()) continue;

        const uint64_t versionBefore = mesh.version;
        moved_.clear();
        std::vector<Vec3>& verts = mesh.vertices;
        // The vertices go by runs; a run whose bounds the dent cannot reach keeps its place and its bounds
        // (no vertex in it is nearer than its box). The mesh's new bounds are gathered on the way, over the
        // vertices as they end up, in order.
        MeshLinks& links = links_[f];
        const size_t runs = (verts.size() + kBlock - 1) / kBlock;
        const bool runsKnown =
            links.blockMesh == &mesh && links.blockVersion == mesh.version && links.blocks.size() == runs;
        if (!runsKnown) links.blocks.assign(runs, Mesh::BoundsScan{});
        Mesh::BoundsScan box(verts.front());
        for (size_t run = 0; run < runs; ++run) {
            Mesh::BoundsScan& runBox = links.blocks[run];
            if (runsKnown) {
                const Vec3 lo = Vec3::Scale(runBox.lo, scale), hi = Vec3::Scale(runBox.hi, scale);
                if (SqrDistanceToBox(origin, Vec3::Min(lo, hi), Vec3::Max(lo, hi)) >= sqrDemRange_) {
                    box.Add(runBox);
                    continue;
                }
            }
            runBox = Mesh::BoundsScan{};
            const size_t end = std::min(verts.size(), (run + 1) * kBlock);
            for (size_t i = run * kBlock; i < end; ++i) {
                const Vec3 s = Vec3::Scale(verts[i], scale);
                const Vec3 local = s - origin;
                const float d2 = local.SqrMagnitude();
                if (d2 < sqrDemRange_) {  // a vertex exactly at the dent's edge stays
                    const Vec3 w = at + turn * s;
                    const Vec3 d = w - originPos;
                    const float fall = Mathf::Clamp01(d2 / sqrDemRange_);
                    const float amount = maxMoveDelta * (force * (1.0f - fall));
                    if (amount != 0.0f) {
                        Vec3 flat = centre - w;
                        flat.y = 0.0f;
                        const Vec3 dir = SphericalBlend(d, flat, blend).Normalized();
                        verts[i] += back * (dir * amount);
                        lastDepth_ = std::max(lastDepth_, amount);
                        moved_.push_back(static_cast<uint32_t>(i));
                        if (i == 0) box = Mesh::BoundsScan(verts[0]);
                    }
                }
                box.Add(verts[i]);
                runBox.Add(verts[i]);
            }
        }
        links.blockMesh = &mesh;
        links.blockVersion = mesh.version;
        if (moved_.empty()) continue;
        lastMoved_ += static_cast<int>(moved_.size());
        mesh.SetBounds(box);

        // The normals around the dent follow the new shape: the moved vertices and their neighbours.
        if (mesh.normals.size() == verts.size()) ShadeAround(mesh, links_[f]);
        mesh.MarkChanged();
        links.blockVersion = mesh.version;

        for (MeshCollider* collider : filter->gameObject().GetComponents<MeshCollider>())
            if (!collider->sharedMesh || collider->sharedMesh.get() == &mesh)
                collider->RebuildFromMesh(moved_, versionBefore);
    }
}

}  // namespace hh
