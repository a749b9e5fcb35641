// Which meshes enclose a volume: the shadow pass leaves out the faces of a closed body that are turned away
// from the sun, and must keep both sides of anything open.
#include <gtest/gtest.h>

#include <functional>

#include "engine/render/GpuMeshCache.h"
#include "engine/render/Primitives.h"

namespace hh {
namespace {

MeshPart Shaped(PrimitiveType type, Vec3 size, int segments = 12) {
    MeshPart p;
    p.primitive = type;
    p.size = size;
    p.segments = segments;
    p.rounding = type == PrimitiveType::Shell ? 0.15f : 0.0f;
    return p;
}

TEST(ClosedSurface, ClosedBodiesAndOpenOrBrokenOnes) {
    struct Case {
        const char* name;
        std::vector<MeshPart> parts;
        std::function<void(Mesh&)> change;  // applied to the built mesh
        bool closed;
    };
    auto dropLastTriangle = [](Mesh& m) { m.triangles.resize(m.triangles.size() - 3); };
    auto flipFirstTriangle = [](Mesh& m) { std::swap(m.triangles[0], m.triangles[1]); };
    // A corner nudged apart: its faces no longer meet it, as in a mesh with a crack.
    auto splitCorner = [](Mesh& m) { m.vertices[m.triangles[0]].x += 0.01f; };
    auto twiceOver = [](Mesh& m) {  // the same faces twice still close
        const size_t n = m.triangles.size();
        for (size_t i = 0; i < n; ++i) m.triangles.push_back(m.triangles[i]);
    };
    const Case cases[] = {
        {"box", {Shaped(PrimitiveType::Box, {2, 3, 4})}, nullptr, true},
        {"sphere", {Shaped(PrimitiveType::Sphere, {2, 2, 2})}, nullptr, true},
        {"cylinder", {Shaped(PrimitiveType::Cylinder, {1, 2, 1})}, nullptr, true},
        {"fine shell", {Shaped(PrimitiveType::Shell, {1.9f, 0.75f, 4.2f}, 32)}, nullptr, true},
        {"two boxes",
         {Shaped(PrimitiveType::Box, {1, 1, 1}), Shaped(PrimitiveType::Box, {3, 0.5f, 3})},
         nullptr,
         true},
        {"box drawn twice", {Shaped(PrimitiveType::Box, {1, 1, 1})}, twiceOver, true},
        {"plane", {Shaped(PrimitiveType::Plane, {10, 1, 6})}, nullptr, false},
        {"hill", {Shaped(PrimitiveType::Hill, {40, 8, 30})}, nullptr, false},
        {"box without a triangle", {Shaped(PrimitiveType::Box, {2, 3, 4})}, dropLastTriangle, false},
        {"box with a face wound inward", {Shaped(PrimitiveType::Box, {2, 3, 4})}, flipFirstTriangle, false},
        {"box with a cracked corner", {Shaped(PrimitiveType::Box, {2, 3, 4})}, splitCorner, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<Mesh> mesh = Primitives::Build(c.parts);
        ASSERT_TRUE(mesh);
        if (c.change) c.change(*mesh);
        EXPECT_EQ(ClosedSurface(mesh->vertices, mesh->triangles), c.closed);
    }
    EXPECT_FALSE(ClosedSurface({}, {}));
    EXPECT_FALSE(ClosedSurface({{0, 0, 0}, {1, 0, 0}}, {0, 1, 7})) << "an index past the vertices";
}

}  // namespace
}  // namespace hh
