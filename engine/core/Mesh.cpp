#include "engine/core/Mesh.h"

namespace hh {

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds = {};
        MarkChanged();
        return;
    }
    // Plain comparisons rather than fmin/fmax: this runs after every dent, over every vertex.
    Vec3 lo = vertices[0], hi = vertices[0];
    for (const Vec3& v : vertices) {
        lo.x = v.x < lo.x ? v.x : lo.x;
        lo.y = v.y < lo.y ? v.y : lo.y;
        lo.z = v.z < lo.z ? v.z : lo.z;
        hi.x = v.x > hi.x ? v.x : hi.x;
        hi.y = v.y > hi.y ? v.y : hi.y;
        hi.z = v.z > hi.z ? v.z : hi.z;
    }
    bounds.center = (lo + hi) * 0.5f;
    bounds.extents = (hi - lo) * 0.5f;
    MarkChanged();
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vec3{});
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        uint32_t a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
        // Clockwise winding faces the viewer in this left-handed world.
        Vec3 n = Vec3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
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
