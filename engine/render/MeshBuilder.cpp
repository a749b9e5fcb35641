/*
 * Builds up one mesh from faces, grids and copies of other meshes, then hands it over. Each part
 * appends its vertices through AddVertex and writes indices offset by the vertex count it started
 * from, so parts can be added in any order. SmoothNormals works on what has been added so far, so
 * it belongs after the parts it should affect. Finish moves the mesh out and leaves the builder
 * empty for the next one.
 */
#include "engine/render/MeshBuilder.h"

#include <cmath>
#include <unordered_map>
#include <vector>

namespace hh {

namespace {

// Newell's normal: robust for polygons whose first corners happen to be collinear.
Vec3 PolygonNormal(std::span<const Vec3> p) {
    // The sum points along the winding's front and is twice the polygon's area long: the unit
    // square (0,0,0), (1,0,0), (1,1,0), (0,1,0) gives (0,0,2).
    Vec3 n;
    for (size_t i = 0; i < p.size(); ++i) n += Vec3::Cross(p[i], p[(i + 1) % p.size()]);
    return n;
}

}  // namespace

// The three arrays grow together, so one index serves position, normal and colour.
uint32_t MeshBuilder::AddVertex(Vec3 p, Vec3 n, Color c) {
    mesh_.vertices.push_back(p);
    mesh_.normals.push_back(n);
    mesh_.colors.push_back(c);
    return static_cast<uint32_t>(mesh_.vertices.size() - 1);
}

void MeshBuilder::Triangle(Vec3 a, Vec3 b, Vec3 c, Vec3 outward, Color color) {
    const Vec3 corners[3] = {a, b, c};
    Face(corners, outward, color);
}

void MeshBuilder::Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 outward, Color color) {
    const Vec3 corners[4] = {a, b, c, d};
    Face(corners, outward, color);
}

void MeshBuilder::Face(std::span<const Vec3> corners, Vec3 outward, Color color) {
    if (corners.size() < 3) return;
    Vec3 n = PolygonNormal(corners);
    if (n.SqrMagnitude() < 1e-20f) return;  // degenerate: nothing to see
    bool reverse = Vec3::Dot(n, outward) < 0.0f;
    if (reverse) n = -n;
    n = n.Normalized();
    uint32_t first = static_cast<uint32_t>(mesh_.vertices.size());
    size_t count = corners.size();
    // When the normal was turned round, the corners go in backwards, so that the winding of the
    // triangles below agrees with it.
    for (size_t i = 0; i < count; ++i) AddVertex(corners[reverse ? count - 1 - i : i], n, color);
    // A fan around the first corner, which is why the polygon must be convex: five corners give
    // (0,1,2), (0,2,3) and (0,3,4).
    for (size_t i = 1; i + 1 < count; ++i) {
        mesh_.triangles.push_back(first);
        mesh_.triangles.push_back(first + static_cast<uint32_t>(i));
        mesh_.triangles.push_back(first + static_cast<uint32_t>(i + 1));
    }
}

void MeshBuilder::Grid(Vec3 corner, Vec3 u, Vec3 v, int nu, int nv, Vec3 outward, Color color,
                       const std::function<Vec3(Vec3)>& warp) {
    if (nu < 1 || nv < 1) return;
    const uint32_t first = static_cast<uint32_t>(mesh_.vertices.size());
    // Points are stored with j running fastest, nv + 1 to a row: with nv = 3, at(1, 2) is first +
    // 6.
    const auto at = [&](int i, int j) { return first + static_cast<uint32_t>(i * (nv + 1) + j); };
    for (int i = 0; i <= nu; ++i)
        for (int j = 0; j <= nv; ++j) {
            Vec3 p = corner + u * (static_cast<float>(i) / static_cast<float>(nu)) +
                     v * (static_cast<float>(j) / static_cast<float>(nv));
            // The zero normal is a starting sum for the triangle normals added below.
            AddVertex(warp ? warp(p) : p, Vec3{}, color);
        }
    // Decided from the flat patch, before any warp, so a warp that turned the patch over would
    // leave its fronts on the wrong side.
    const bool flip = Vec3::Dot(Vec3::Cross(u, v), outward) < 0.0f;
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j) {
            const uint32_t a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
            if (flip)
                mesh_.triangles.insert(mesh_.triangles.end(), {a, c, b, a, d, c});
            else
                mesh_.triangles.insert(mesh_.triangles.end(), {a, b, c, a, c, d});
        }
    // Normals from the patch's own triangles (area-weighted), so its edges stay crisp against other faces.
    const size_t firstTriangle = mesh_.triangles.size() - static_cast<size_t>(nu * nv * 6);
    for (size_t t = firstTriangle; t < mesh_.triangles.size(); t += 3) {
        const uint32_t a = mesh_.triangles[t], b = mesh_.triangles[t + 1], c = mesh_.triangles[t + 2];
        const Vec3 n =
            Vec3::Cross(mesh_.vertices[b] - mesh_.vertices[a], mesh_.vertices[c] - mesh_.vertices[a]);
        mesh_.normals[a] += n;
        mesh_.normals[b] += n;
        mesh_.normals[c] += n;
    }
    const Vec3 fallback = outward.Normalized();
    for (size_t k = first; k < mesh_.vertices.size(); ++k) {
        Vec3& n = mesh_.normals[k];
        // A point whose triangles all have no area, or cancel out, takes the outward hint.
        n = n.SqrMagnitude() > 0.0f ? n.Normalized() : fallback;
    }
}

void MeshBuilder::Append(const Mesh& part, Vec3 position, Quat rotation, Vec3 scale) {
    uint32_t base = static_cast<uint32_t>(mesh_.vertices.size());
    // Normals transform by the inverse scale; a flattened axis keeps its normals unscaled.
    auto inv = [](float s) { return std::fabs(s) > 1e-6f ? 1.0f / s : 1.0f; };
    Vec3 invScale{inv(scale.x), inv(scale.y), inv(scale.z)};
    // Negative when an odd number of axes is flipped: (-1, 1, 1) mirrors, while (-1, -1, 1)
    // amounts to a half turn and keeps the winding.
    bool mirrored = scale.x * scale.y * scale.z < 0.0f;
    for (size_t i = 0; i < part.vertices.size(); ++i) {
        Vec3 p = position + rotation * Vec3::Scale(part.vertices[i], scale);
        Vec3 n = i < part.normals.size() ? (rotation * Vec3::Scale(part.normals[i], invScale)).Normalized()
                                         : Vec3::Up();
        Color c = i < part.colors.size() ? part.colors[i] : Color::White();
        AddVertex(p, n, c);
    }
    for (size_t t = 0; t + 2 < part.triangles.size(); t += 3) {
        uint32_t a = part.triangles[t], b = part.triangles[t + 1], c = part.triangles[t + 2];
        // With the base added, an index outside the part could land on a vertex of something
        // appended later, so the triangle is dropped.
        if (a >= part.vertices.size() || b >= part.vertices.size() || c >= part.vertices.size()) continue;
        // A mirroring scale flips the winding; swap to keep fronts outside.
        if (mirrored) std::swap(b, c);
        mesh_.triangles.insert(mesh_.triangles.end(), {base + a, base + b, base + c});
    }
}

void MeshBuilder::SmoothNormals(float creaseDegrees) {
    // The cosine falls as the angle grows, so a dot product of unit normals at or above it means
    // an angle within the crease: 60 degrees gives 0.5.
    const float cosCrease = std::cos(creaseDegrees * Mathf::kDeg2Rad);
    struct Key {
        long long x, y, z;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return static_cast<size_t>(k.x * 73856093LL ^ k.y * 19349663LL ^ k.z * 83492791LL);
        }
    };
    auto keyOf = [](Vec3 p) {
        const float q = 1e4f;  // 0.1 mm welding tolerance
        return Key{std::llround(p.x * q), std::llround(p.y * q), std::llround(p.z * q)};
    };
    std::unordered_map<Key, std::vector<uint32_t>, KeyHash> groups;
    for (uint32_t i = 0; i < mesh_.vertices.size(); ++i) groups[keyOf(mesh_.vertices[i])].push_back(i);
    // Results go to a separate array because every comparison needs the original normals; writing
    // in place would make the outcome depend on the order of the vertices.
    std::vector<Vec3> smoothed(mesh_.normals.size());
    for (const auto& [key, members] : groups) {
        for (uint32_t i : members) {
            Vec3 sum;
            // Each vertex gathers its own set, so at a hard edge the vertices on either side can
            // end up with different normals. The cost grows with the square of the group's size.
            for (uint32_t j : members)
                if (Vec3::Dot(mesh_.normals[i], mesh_.normals[j]) >= cosCrease) sum += mesh_.normals[j];
            smoothed[i] = sum.SqrMagnitude() > 0.0f ? sum.Normalized() : mesh_.normals[i];
        }
    }
    mesh_.normals = std::move(smoothed);
}

std::shared_ptr<Mesh> MeshBuilder::Finish(std::string name) {
    // The arrays grew by doubling while the parts went in; a finished mesh keeps only what it holds.
    mesh_.vertices.shrink_to_fit();
    mesh_.normals.shrink_to_fit();
    mesh_.colors.shrink_to_fit();
    mesh_.triangles.shrink_to_fit();
    auto out = std::make_shared<Mesh>(std::move(mesh_));
    // Makes the state after the move definite, so that the builder can start another mesh.
    mesh_ = Mesh{};
    out->name = std::move(name);
    out->RecalculateBounds();
    return out;
}

}  // namespace hh
