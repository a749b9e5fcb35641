/*
 * Derives a mesh's bounds and normals from its vertices and triangles, and bumps the version so
 * that holders of copies can tell.
 */
#include "engine/core/Mesh.h"

namespace hh {

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds = {};
        MarkChanged();
        return;
    }
    BoundsScan scan(vertices[0]);
    for (const Vec3& v : vertices) scan.Add(v);
    SetBounds(scan);
}

void Mesh::SetBounds(const BoundsScan& scan) {
    // Corners (0, 0, 0) and (4, 2, 0) give center (2, 1, 0) and extents (2, 1, 0).
    bounds.center = (scan.lo + scan.hi) * 0.5f;
    bounds.extents = (scan.hi - scan.lo) * 0.5f;
    MarkChanged();
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vec3{});
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        uint32_t a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        // Skips a triangle with a bad index rather than reading outside the arrays; Valid reports
        // such a mesh.
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
        // Clockwise winding faces the viewer in this left-handed world.
        Vec3 n = Vec3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        // The cross product is left unnormalized: its length is twice the triangle's area, so
        // larger triangles weigh more in a shared normal.
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (Vec3& n : normals) n = n.Normalized();
    MarkChanged();
}

bool Mesh::Valid() const {
    if (triangles.size() % 3 != 0) return false;
    for (uint32_t i : triangles)
        if (i >= vertices.size()) return false;
    if (!normals.empty() && normals.size() != vertices.size()) return false;
    if (!colors.empty() && colors.size() != vertices.size()) return false;
    return true;
}

}  // namespace hh
