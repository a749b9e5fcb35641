#pragma once
// Triangle mesh data shared by drawing and physics. The vertex array may be read and written (dents); after
// writing, RecalculateBounds and RecalculateNormals bring the derived data up to date, and `version` tells
// the renderer and the collision shapes that their copies are stale.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vec3.h"

namespace hh {

struct Bounds {
    Vec3 center;
    Vec3 extents;  // half size
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.0f; }
    bool Contains(Vec3 p) const {
        Vec3 lo = min(), hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }
};

class Mesh {
  public:
    std::string name;
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;        // one per vertex
    std::vector<Color> colors;        // optional, one per vertex
    std::vector<uint32_t> triangles;  // three indices per triangle
    Bounds bounds;
    uint64_t version = 0;  // bumped by every change made through the calls below

    void SetVertices(std::vector<Vec3> v) {
        vertices = std::move(v);
        MarkChanged();
    }
    // The smallest and largest coordinates of a run of vertices, taken one by one from the first.
    struct BoundsScan {
        Vec3 lo, hi;
        explicit BoundsScan(Vec3 first) : lo(first), hi(first) {}
        void Add(Vec3 v) {
            // Plain comparisons rather than fmin/fmax: this runs over every vertex of a dented mesh.
            lo.x = v.x < lo.x ? v.x : lo.x;
            lo.y = v.y < lo.y ? v.y : lo.y;
            lo.z = v.z < lo.z ? v.z : lo.z;
            hi.x = v.x > hi.x ? v.x : hi.x;
            hi.y = v.y > hi.y ? v.y : hi.y;
            hi.z = v.z > hi.z ? v.z : hi.z;
        }
    };
    void RecalculateBounds();
    // The bounds from a scan over every vertex as they are now (what RecalculateBounds would find).
    void SetBounds(const BoundsScan& scan);
    // Smooth normals averaged over the triangles that share each vertex.
    void RecalculateNormals();
    void MarkChanged() { ++version; }
    size_t TriangleCount() const { return triangles.size() / 3; }
    // True when every index refers to a vertex and the normal and colour arrays fit the vertex array.
    bool Valid() const;
};

}  // namespace hh
