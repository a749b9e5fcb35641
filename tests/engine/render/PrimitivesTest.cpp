// Procedural meshes: valid indices, unit normals facing outward, bounds of the requested size, placement of
// parts, combining, and the handling of bad part data.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/Primitives.h"

namespace hh {
namespace {

bool Near(Vec3 a, Vec3 b, float eps = 1e-3f) {
    return std::fabs(a.x - b.x) < eps && std::fabs(a.y - b.y) < eps && std::fabs(a.z - b.z) < eps;
}

Vec3 FaceNormal(const Mesh& m, size_t t) {
    Vec3 a = m.vertices[m.triangles[t]], b = m.vertices[m.triangles[t + 1]],
         c = m.vertices[m.triangles[t + 2]];
    return Vec3::Cross(b - a, c - a);
}

Vec3 FaceCentre(const Mesh& m, size_t t) {
    return (m.vertices[m.triangles[t]] + m.vertices[m.triangles[t + 1]] + m.vertices[m.triangles[t + 2]]) /
           3.0f;
}

struct Case {
    const char* name;
    PrimitiveType type;
    Vec3 size;
    Vec3 expectedSize;                                 // of the bounds
    enum Facing { AwayFromAxis, Up, OwnTest } facing;  // which way every face must look
    bool smooth;
};

class PrimitiveShapes : public ::testing::TestWithParam<Case> {};

TEST_P(PrimitiveShapes, ValidOutwardAndSized) {
    const Case& c = GetParam();
    MeshPart part;
    part.primitive = c.type;
    part.size = c.size;
    part.smooth = c.smooth;
    part.color = Color(0.2f, 0.4f, 0.6f);
    LogCapture log;
    auto mesh = Primitives::FromPart(part, "test");
    ASSERT_TRUE(mesh);
    EXPECT_EQ(log.Warnings(), 0u);
    const Mesh& m = *mesh;
    ASSERT_TRUE(m.Valid());
    ASSERT_GT(m.TriangleCount(), 0u);
    ASSERT_EQ(m.normals.size(), m.vertices.size());
    ASSERT_EQ(m.colors.size(), m.vertices.size());
    for (const Vec3& n : m.normals) EXPECT_NEAR(n.Magnitude(), 1.0f, 1e-4f);
    for (const Color& col : m.colors) EXPECT_EQ(col, part.color);
    EXPECT_TRUE(Near(m.bounds.size(), c.expectedSize, 2e-3f)) << m.bounds.size();
    EXPECT_TRUE(Near(m.bounds.center, {0, 0, 0}, 2e-3f)) << m.bounds.center;

    // Capsules are a cylinder between two caps: outward means away from that inner segment.
    float inner = c.type == PrimitiveType::Capsule
                      ? std::max(0.0f, c.size.y * 0.5f - std::min(c.size.x, c.size.z) * 0.5f)
                      : 0.0f;
    int inward = 0, normalsDisagree = 0;
    for (size_t t = 0; t < m.triangles.size(); t += 3) {
        Vec3 n = FaceNormal(m, t);
        if (n.SqrMagnitude() < 1e-12f) continue;
        Vec3 centre = FaceCentre(m, t);
        Vec3 away = c.facing == Case::AwayFromAxis
                        ? centre - Vec3{0, Mathf::Clamp(centre.y, -inner, inner), 0}
                        : Vec3::Up();
        if (c.facing != Case::OwnTest && Vec3::Dot(n, away) <= 0.0f) ++inward;
        // Vertex normals lean the same way as their face (exactly so when flat).
        for (int k = 0; k < 3; ++k) {
            float d = Vec3::Dot(n.Normalized(), m.normals[m.triangles[t + k]]);
            if (c.smooth ? d <= 0.3f : d < 0.999f) ++normalsDisagree;
        }
    }
    EXPECT_EQ(inward, 0) << "faces wound inward";
    EXPECT_EQ(normalsDisagree, 0);
}

INSTANTIATE_TEST_SUITE_P(
    All, PrimitiveShapes,
    ::testing::Values(
        Case{"box", PrimitiveType::Box, {2, 3, 4}, {2, 3, 4}, Case::AwayFromAxis, false},
        Case{"wedge", PrimitiveType::Wedge, {2, 1, 3}, {2, 1, 3}, Case::OwnTest, false},
        Case{"plane", PrimitiveType::Plane, {10, 5, 6}, {10, 0, 6}, Case::Up, false},
        Case{"cylinder", PrimitiveType::Cylinder, {1, 2, 1}, {1, 2, 1}, Case::AwayFromAxis, false},
        Case{"smoothCylinder", PrimitiveType::Cylinder, {1, 2, 1}, {1, 2, 1}, Case::AwayFromAxis, true},
        Case{"cone", PrimitiveType::Cone, {2, 3, 2}, {2, 3, 2}, Case::AwayFromAxis, false},
        Case{"sphere", PrimitiveType::Sphere, {2, 2, 2}, {2, 2, 2}, Case::AwayFromAxis, false},
        Case{"smoothSphere", PrimitiveType::Sphere, {2, 2, 2}, {2, 2, 2}, Case::AwayFromAxis, true},
        Case{"ellipsoid", PrimitiveType::Sphere, {4, 1, 2}, {4, 1, 2}, Case::AwayFromAxis, false},
        Case{"capsule", PrimitiveType::Capsule, {1, 3, 1}, {1, 3, 1}, Case::AwayFromAxis, false},
        Case{"hill", PrimitiveType::Hill, {40, 8, 30}, {40, 8, 30}, Case::Up, false},
        Case{"shell", PrimitiveType::Shell, {2.3f, 1.8f, 2}, {2.3f, 1.8f, 2}, Case::AwayFromAxis, false}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A shell's faces are grids of shared vertices, cells of about equal size; rounding keeps its bounds and
// bends the grid points near the edges onto the rounded surface.
TEST(Primitives, ShellsAreFineGridsWithRoundedEdges) {
    auto flat = Primitives::Shell({4, 1, 2}, 40);
    ASSERT_TRUE(flat->Valid());
    // 40 x 10 x 20 cells: each face keeps its own (n + 1) x (m + 1) grid.
    EXPECT_EQ(flat->vertices.size(), size_t(2 * (11 * 21 + 41 * 21 + 41 * 11)));
    EXPECT_EQ(flat->TriangleCount(), size_t(2 * 2 * (10 * 20 + 40 * 20 + 40 * 10)));

    auto round = Primitives::Shell({4, 1, 2}, 40, 0.3f);
    ASSERT_TRUE(round->Valid());
    EXPECT_TRUE(Near(round->bounds.size(), {4, 1, 2}, 2e-3f)) << round->bounds.size();
    const Vec3 inner{1.7f, 0.2f, 0.7f};
    int off = 0;
    for (const Vec3& p : round->vertices) {
        const Vec3 q{Mathf::Clamp(p.x, -inner.x, inner.x), Mathf::Clamp(p.y, -inner.y, inner.y),
                     Mathf::Clamp(p.z, -inner.z, inner.z)};
        if (std::fabs(Vec3::Distance(p, q) - 0.3f) > 1e-4f) ++off;
    }
    EXPECT_EQ(off, 0) << "every point lies on the rounded box";
    // Corners are cut: nothing reaches the corner of the bounds.
    for (const Vec3& p : round->vertices) EXPECT_GT(Vec3::Distance(p, {2, 0.5f, 1}), 0.2f);
}

// The wedge is not convex around the y axis; check its faces against its own centroid instead.
TEST(Primitives, WedgeSlopesDownToTheFront) {
    auto m = Primitives::Wedge({2, 1, 3});
    Vec3 centroid{0, -1.0f / 6.0f, -0.5f};  // of the right-triangle prism
    for (size_t t = 0; t < m->triangles.size(); t += 3)
        EXPECT_GT(Vec3::Dot(FaceNormal(*m, t), FaceCentre(*m, t) - centroid), 0.0f);
    // Full height at the back, nothing at the front.
    float topFront = -1e9f, topBack = -1e9f;
    for (Vec3 v : m->vertices) {
        if (v.z > 1.49f) topFront = std::max(topFront, v.y);
        if (v.z < -1.49f) topBack = std::max(topBack, v.y);
    }
    EXPECT_NEAR(topBack, 0.5f, 1e-5f);
    EXPECT_NEAR(topFront, -0.5f, 1e-5f);
}

// A bend of road: a band around its circle's centre, sweeping from +z toward +x, every face outward from
// the band's own middle line, either way round.
TEST(Primitives, ArcBendsAroundItsCircleCentre) {
    for (float degrees : {90.0f, -45.0f}) {
        SCOPED_TRACE(degrees);
        MeshPart part;
        part.primitive = PrimitiveType::Arc;
        part.size = {10, 0.4f, 30};  // 10 m across, on a 30 m radius
        part.angle = degrees;
        part.segments = 9;
        LogCapture log;
        auto m = Primitives::FromPart(part, "test");
        ASSERT_TRUE(m && m->Valid());
        EXPECT_EQ(log.Warnings(), 0u);
        EXPECT_EQ(m->TriangleCount(), 9u * 8 + 4);
        const float sweep = degrees * Mathf::kDeg2Rad;
        for (Vec3 v : m->vertices) {
            const float r = std::sqrt(v.x * v.x + v.z * v.z);
            EXPECT_TRUE(r > 24.999f && r < 35.001f) << v;
            EXPECT_NEAR(std::fabs(v.y), 0.2f, 1e-5f);
            const float a = std::atan2(v.x, v.z);
            EXPECT_TRUE(degrees > 0 ? a > -1e-4f && a < sweep + 1e-4f : a < 1e-4f && a > sweep - 1e-4f) << v;
        }
        // Starts on +z, ends where the sweep turned to.
        EXPECT_NEAR(m->bounds.max().z, 35.0f, 1e-3f);
        int inward = 0;
        for (size_t t = 0; t < m->triangles.size(); t += 3) {
            const Vec3 c = FaceCentre(*m, t);
            // Just inside the sweep, so the end faces look away from it along the circle.
            const float a = Mathf::Clamp(std::atan2(c.x, c.z), std::min(0.0f, sweep) + 0.01f,
                                         std::max(0.0f, sweep) - 0.01f);
            const Vec3 onLine{30 * std::sin(a), 0, 30 * std::cos(a)};
            if (Vec3::Dot(FaceNormal(*m, t), c - onLine) <= 0.0f) ++inward;
        }
        EXPECT_EQ(inward, 0);
    }
    // A band wider than its circle closes at the centre; a sweep past a whole turn is cut to one.
    LogCapture log;
    MeshPart disc;
    disc.primitive = PrimitiveType::Arc;
    disc.size = {8, 0.1f, 3};
    disc.angle = 720;
    auto m = Primitives::FromPart(disc, "Level3.json kerb");
    ASSERT_TRUE(m && m->Valid());
    EXPECT_EQ(log.Warnings(), 1u);
    EXPECT_TRUE(log.Contains("Level3.json kerb"));
    EXPECT_NEAR(m->bounds.size().x, 14.0f, 1e-2f);
}

TEST(Primitives, ConvenienceCallsUseRadiusAndHeight) {
    EXPECT_TRUE(Near(Primitives::Cylinder(0.5f, 2.0f, 8)->bounds.size(), {1, 2, 1}));
    EXPECT_TRUE(Near(Primitives::Sphere(1.5f, 16)->bounds.size(), {3, 3, 3}));
    EXPECT_TRUE(Near(Primitives::Capsule(0.5f, 0.2f)->bounds.size(), {1, 1, 1}));  // never shorter than round
    EXPECT_TRUE(Near(Primitives::Plane(4, 8, 3)->bounds.size(), {4, 0, 8}));
    EXPECT_EQ(Primitives::Plane(4, 8, 3)->TriangleCount(), 18u);
    EXPECT_EQ(Primitives::Cylinder(1, 1, 8)->TriangleCount(), 8u * 2 + 2 * 6);
}

TEST(Primitives, PartsArePlacedAndCombined) {
    MeshPart wheel;
    wheel.primitive = PrimitiveType::Cylinder;
    wheel.size = {1.0f, 0.4f, 1.0f};
    wheel.rotation = Quat::Euler(0, 0, 90);  // axle along x
    wheel.position = {3, 0.5f, 0};
    wheel.color = Color(0.1f, 0.1f, 0.1f);
    auto placed = Primitives::FromPart(wheel);
    EXPECT_TRUE(Near(placed->bounds.center, {3, 0.5f, 0}));
    EXPECT_TRUE(Near(placed->bounds.size(), {0.4f, 1.0f, 1.0f}));
    // Rotation turns the normals with the faces: the caps now face along x.
    int capsAlongX = 0;
    for (Vec3 n : placed->normals) capsAlongX += std::fabs(n.x) > 0.999f;
    EXPECT_GT(capsAlongX, 0);

    MeshPart body;
    body.size = {2, 1, 4};
    body.color = Color(0.9f, 0.1f, 0.1f);
    std::vector<MeshPart> parts = {body, wheel};
    auto model = Primitives::Build(parts);
    auto bodyOnly = Primitives::FromPart(body);
    ASSERT_TRUE(model->Valid());
    EXPECT_EQ(model->vertices.size(), bodyOnly->vertices.size() + placed->vertices.size());
    EXPECT_EQ(model->colors.front(), body.color);
    EXPECT_EQ(model->colors.back(), wheel.color);
    EXPECT_TRUE(Near(model->bounds.min(), {-1, -0.5f, -2}));
    EXPECT_TRUE(Near(model->bounds.max(), {3.2f, 1.0f, 2}));

    auto empty = Primitives::Build({});
    EXPECT_TRUE(empty->Valid());
    EXPECT_TRUE(empty->vertices.empty());
}

// A model built again from the same parts is an equal, separate mesh (one may be dented without the
// other), parts that differ build their own, and a build that had to mend a part says so
// every time.
TEST(Primitives, AModelBuiltAgainIsAnEqualSeparateMesh) {
    MeshPart body;
    body.primitive = PrimitiveType::Shell;
    body.size = {2, 1, 4};
    body.segments = 6;
    body.rounding = 0.2f;
    MeshPart cab = body;
    cab.position = {0, 1, 1.5f};
    const std::vector<MeshPart> parts = {body, cab};

    auto first = Primitives::Build(parts);
    first->vertices[0] = {99, 99, 99};
    auto second = Primitives::Build(parts);
    EXPECT_NE(first.get(), second.get());
    EXPECT_NE(second->vertices[0], (Vec3{99, 99, 99}));

    // Built with nothing kept: every array the same.
    std::vector<MeshPart> nudged = parts;
    nudged[1].position.z = 1.25f;
    auto other = Primitives::Build(nudged);
    EXPECT_NE(other->bounds.max().z, second->bounds.max().z);
    for (int i = 0; i < 9; ++i) Primitives::Build(std::vector<MeshPart>(1 + i % 3, body));  // push it out
    auto fresh = Primitives::Build(parts);
    EXPECT_EQ(fresh->name, second->name);
    EXPECT_EQ(fresh->vertices, second->vertices);
    EXPECT_EQ(fresh->normals, second->normals);
    EXPECT_EQ(fresh->colors, second->colors);
    EXPECT_EQ(fresh->triangles, second->triangles);

    MeshPart bad = body;
    bad.size.x = -2;
    for (int i = 0; i < 2; ++i) {
        LogCapture log;
        Primitives::Build(std::vector<MeshPart>{bad}, "Yard/Car/MeshFilter");
        EXPECT_EQ(log.Warnings(), 1u) << "build " << i;
    }
}

TEST(Primitives, BadPartDataIsReportedAndSurvived) {
    struct Bad {
        const char* name;
        Vec3 size;
        int segments;
        Vec3 expectedSize;
        size_t expectedTriangles;
        size_t warnings;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const size_t twelve = 12 * 2 + 2 * 10;  // sides plus two fanned caps
    const Bad cases[] = {
        {"negative size is taken as its length", {-2, 1, 1}, 12, {2, 1, 1}, twelve, 1},
        {"a non-number becomes 1", {nan, 2, 2}, 12, {1, 2, 2}, twelve, 1},
        {"too few segments are raised to 3", {1, 1, 1}, 0, {0.75f, 1, 0.866f}, 3 * 2 + 2, 0},
        {"too many segments are capped", {1, 1, 1}, 100000, {1, 1, 1}, 64 * 2 + 2 * 62, 0},
    };
    for (const Bad& b : cases) {
        SCOPED_TRACE(b.name);
        MeshPart p;
        p.primitive = PrimitiveType::Cylinder;
        p.size = b.size;
        p.segments = b.segments;
        LogCapture log;
        auto m = Primitives::FromPart(p, "Yard/Truck/MeshFilter");
        ASSERT_TRUE(m);
        EXPECT_TRUE(m->Valid());
        EXPECT_EQ(m->TriangleCount(), b.expectedTriangles);
        EXPECT_TRUE(Near(m->bounds.size(), b.expectedSize, 2e-3f)) << m->bounds.size();
        EXPECT_EQ(log.Warnings(), b.warnings);
        if (b.warnings) {
            EXPECT_TRUE(log.Contains("Yard/Truck/MeshFilter"));
        }
    }

    MeshPart unknown;
    unknown.primitive = static_cast<PrimitiveType>(42);
    MeshPart box;
    std::vector<MeshPart> parts = {unknown, box};
    LogCapture log;
    EXPECT_EQ(Primitives::FromPart(unknown, "Crane"), nullptr);
    auto model = Primitives::Build(parts, "Crane");
    EXPECT_EQ(model->vertices.size(), Primitives::Box({1, 1, 1})->vertices.size());  // the box alone
    EXPECT_EQ(log.Count("unknown primitive"), 2u);
}

TEST(MeshBuilder, MirroringScaleKeepsFrontsOutside) {
    auto box = Primitives::Box({1, 1, 1});
    MeshBuilder b;
    b.Append(*box, {}, Quat::Identity(), {-1, 1, 1});
    auto mirrored = b.Finish("mirrored");
    for (size_t t = 0; t < mirrored->triangles.size(); t += 3)
        EXPECT_GT(Vec3::Dot(FaceNormal(*mirrored, t), FaceCentre(*mirrored, t)), 0.0f);
    for (size_t i = 0; i < mirrored->vertices.size(); ++i)
        EXPECT_GT(Vec3::Dot(mirrored->normals[i], mirrored->vertices[i]), 0.0f);
}

TEST(MeshBuilder, FacesTurnTowardTheirHint) {
    MeshBuilder b;
    b.Quad({0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, Vec3::Down(), Color::White());
    b.Quad({0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, Vec3::Up(), Color::White());
    b.Triangle({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, Vec3::Up(), Color::White());  // degenerate: dropped
    auto m = b.Finish("two sides");
    ASSERT_EQ(m->TriangleCount(), 4u);
    EXPECT_LT(FaceNormal(*m, 0).y, 0.0f);
    EXPECT_LT(FaceNormal(*m, 3).y, 0.0f);
    EXPECT_GT(FaceNormal(*m, 6).y, 0.0f);
    EXPECT_GT(FaceNormal(*m, 9).y, 0.0f);
    EXPECT_EQ(m->normals[0], Vec3::Down());
    EXPECT_EQ(m->normals[4], Vec3::Up());
}

}  // namespace
}  // namespace hh
