#pragma once
// Triangle mesh data shared by drawing and physics. The vertex array may be read and written (dents); after
// writing, RecalculateBounds and RecalculateNormals bring the derived data up to date, and `version` tells
// the renderer and the collision shapes that their copies are stale.
#include <cstdint>
#include <limits>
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
        // Nothing yet: every vertex added is below lo and above hi.
        BoundsScan() : lo(Vec3::One() * kFar), hi(Vec3::One() * -kFar) {}
        explicit BoundsScan(Vec3 first) : lo(first), hi(first) {}
        void Add(Vec3 v) { Add(v, v); }
        // Takes in another scan over later vertices: the same as adding them here one by one.
        void Add(const BoundsScan& later) { Add(later.lo, later.hi); }

      private:
        static constexpr float kFar = std::numeric_limits<float>::infinity();
        void Add(Vec3 low, Vec3 high) {
            // Plain comparisons rather than fmin/fmax: this runs over every vertex of a dented mesh. The
            // first of equal values stays.
            lo.x = low.x < lo.x ? low.x : lo.x;
            lo.y = low.y < lo.y ? low.y : lo.y;
            lo.z = low.z < lo.z ? low.z : lo.z;
            hi.x = high.x > hi.x ? high.x : hi.x;
            hi.y = high.y > hi.y ? high.y : hi.y;
            hi.z = high.z > hi.z ? high.z : hi.z;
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
