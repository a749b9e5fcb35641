#pragma once
// View-volume tests for culling: the six planes of a projection × view matrix and a box-against-planes check.
#include "engine/math/Mat4.h"
#include "engine/math/Vec3.h"

namespace hh {

class Frustum {
  public:
    // Planes pointing inward: a point p is inside when Dot(normal, p) + offset >= 0 for all six.
    static void Planes(const Mat4& viewProjection, Vec3 normals[6], float offsets[6]);
    // False only when the box lies wholly outside one plane.
    static bool BoxVisible(const Vec3 normals[6], const float offsets[6], Vec3 center, Vec3 extents);
    // The world box around a local box moved by a matrix.
    static void TransformBox(const Mat4& m, Vec3 localCenter, Vec3 localExtents, Vec3& center, Vec3& extents);
};

}  // namespace hh
