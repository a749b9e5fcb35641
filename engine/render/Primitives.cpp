/*
 * Builds meshes for the procedural shapes, singly or combined from a list of parts. Input is
 * mended first (sizes, segment counts, angles), with a warning where a size or angle was unusable,
 * and AddPrimitive then picks the generator that adds faces to a MeshBuilder. Generators work in
 * the shape's own axes, centred on the origin except for the arc, whose circle is centred there;
 * FromPart turns and moves the result into the model. Build joins the parts and keeps its latest
 * silent results, so repeated models are copied instead of generated.
 */
#include "engine/render/Primitives.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/MeshBuilder.h"

namespace hh {

namespace {

constexpr float kTau = 2.0f * Mathf::kPi;
constexpr float kSmoothCrease = 50.0f;

// Needs at least one point, as it divides by their number.
Vec3 Centroid(std::span<const Vec3> p) {
    Vec3 c;
    for (Vec3 v : p) c += v;
    return c / static_cast<float>(p.size());
}

// Outward from the y-axis segment [-halfLength, halfLength]: right for every convex solid of revolution here.
Vec3 AwayFromAxis(Vec3 c, float halfLength) {
    return c - Vec3{0, Mathf::Clamp(c.y, -halfLength, halfLength), 0};
}

void AddBox(MeshBuilder& b, Vec3 s, Color col) {
    Vec3 h = s * 0.5f;
    // Takes signs of 1 or -1 and gives the corner on that side.
    auto p = [&](float x, float y, float z) { return Vec3{x * h.x, y * h.y, z * h.z}; };
    // Opposite faces list their corners in the same order, so the outward vector is what tells
    // their sides apart.
    b.Quad(p(1, -1, -1), p(1, 1, -1), p(1, 1, 1), p(1, -1, 1), Vec3::Right(), col);
    b.Quad(p(-1, -1, -1), p(-1, 1, -1), p(-1, 1, 1), p(-1, -1, 1), Vec3::Left(), col);
    b.Quad(p(-1, 1, -1), p(1, 1, -1), p(1, 1, 1), p(-1, 1, 1), Vec3::Up(), col);
    b.Quad(p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1), p(-1, -1, 1), Vec3::Down(), col);
    b.Quad(p(-1, -1, 1), p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1), Vec3::Forward(), col);
    b.Quad(p(-1, -1, -1), p(1, -1, -1), p(1, 1, -1), p(-1, 1, -1), Vec3::Back(), col);
}

void AddWedge(MeshBuilder& b, Vec3 s, Color col) {
    Vec3 h = s * 0.5f;
    Vec3 bl{-h.x, -h.y, -h.z}, br{h.x, -h.y, -h.z}, fl{-h.x, -h.y, h.z}, fr{h.x, -h.y, h.z};
    Vec3 tl{-h.x, h.y, -h.z}, tr{h.x, h.y, -h.z};
    b.Quad(bl, br, fr, fl, Vec3::Down(), col);
    b.Quad(bl, br, tr, tl, Vec3::Back(), col);
    // The slope falls from the top back edge to the bottom front edge, along (0, -s.y, s.z); (0,
    // s.z, s.y) is perpendicular to that and points up and forward.
    b.Quad(tl, tr, fr, fl, Vec3{0, s.z, s.y}, col);
    b.Triangle(bl, tl, fl, Vec3::Left(), col);
    b.Triangle(br, tr, fr, Vec3::Right(), col);
}

// The cell count must be at least 1, which SaneSegments sees to.
void AddPlane(MeshBuilder& b, Vec3 s, int cells, Color col) {
    float w = s.x, d = s.z;
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j) {
            // A cell's far edge uses the same expression as its neighbour's near edge, so the two
            // match exactly and leave no crack. A width of 10 in 4 cells gives -5, -2.5, 0, 2.5
            // and 5.
            float x0 = -w * 0.5f + w * i / cells, x1 = -w * 0.5f + w * (i + 1) / cells;
            float z0 = -d * 0.5f + d * j / cells, z1 = -d * 0.5f + d * (j + 1) / cells;
            b.Quad({x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0}, Vec3::Up(), col);
        }
}

Vec3 Ring(float rx, float rz, float y, int j, int n) {
    // The modulo makes step n reuse the angle of step 0, so the ring closes on the very same point
    // and not on one a rounding error away.
    float a = kTau * static_cast<float>(j % n) / static_cast<float>(n);
    return {rx * std::cos(a), y, rz * std::sin(a)};
}

void AddCylinder(MeshBuilder& b, Vec3 s, int n, Color col) {
    float rx = s.x * 0.5f, rz = s.z * 0.5f, hy = s.y * 0.5f;
    std::vector<Vec3> top, bottom;
    for (int j = 0; j < n; ++j) {
        Vec3 b0 = Ring(rx, rz, -hy, j, n), b1 = Ring(rx, rz, -hy, j + 1, n);
        Vec3 t0 = Ring(rx, rz, hy, j, n), t1 = Ring(rx, rz, hy, j + 1, n);
        // Goes around the panel's rim; listing b0, b1, t0, t1 would cross it over itself.
        const Vec3 q[4] = {b0, b1, t1, t0};
        b.Face(q, AwayFromAxis(Centroid(q), hy), col);
        // Only the first corner of each step is kept, which gives the caps n distinct points.
        top.push_back(t0);
        bottom.push_back(b0);
    }
    b.Face(top, Vec3::Up(), col);
    b.Face(bottom, Vec3::Down(), col);
}

void AddCone(MeshBuilder& b, Vec3 s, int n, Color col) {
    float rx = s.x * 0.5f, rz = s.z * 0.5f, hy = s.y * 0.5f;
    Vec3 apex{0, hy, 0};
    std::vector<Vec3> bottom;
    for (int j = 0; j < n; ++j) {
        Vec3 b0 = Ring(rx, rz, -hy, j, n), b1 = Ring(rx, rz, -hy, j + 1, n);
        const Vec3 t[3] = {b0, b1, apex};
        // The centroid lies a third of hy below the middle, within the axis segment, so the
        // outward vector is horizontal. That is enough to pick the outer side of a slanted face.
        b.Face(t, AwayFromAxis(Centroid(t), hy), col);
        bottom.push_back(b0);
    }
    b.Face(bottom, Vec3::Down(), col);
}

// Latitude bands of an ellipsoid; with halfLength > 0 the two hemispheres are pulled apart along y and
// joined by a straight band (a capsule).
void AddRounded(MeshBuilder& b, Vec3 radii, float halfLength, int n, Color col) {
    int rings = std::max(2, n / 2);
    // With n = 6 the 3 rings become 4, and row 2 falls on the equator.
    if (rings % 2) ++rings;  // an equator row, so a capsule splits cleanly
    auto point = [&](int i, int j, float shift) {
        float theta = Mathf::kPi * static_cast<float>(i) / static_cast<float>(rings);
        float phi = kTau * static_cast<float>(j % n) / static_cast<float>(n);
        return Vec3{radii.x * std::sin(theta) * std::cos(phi), radii.y * std::cos(theta) + shift,
                    radii.z * std::sin(theta) * std::sin(phi)};
    };
    for (int i = 0; i < rings; ++i) {
        // Bands above the equator move up and the others down, so the equator row exists at both
        // heights when halfLength is above zero.
        float shift = i < rings / 2 ? halfLength : -halfLength;
        for (int j = 0; j < n; ++j) {
            Vec3 a = point(i, j, shift), c = point(i, j + 1, shift);
            Vec3 d = point(i + 1, j + 1, shift), e = point(i + 1, j, shift);
            // At the poles one edge of the cell shrinks to a point, so a triangle is used where a
            // quad would have two equal corners.
            if (i == 0) {
                const Vec3 t[3] = {a, d, e};
                b.Face(t, AwayFromAxis(Centroid(t), halfLength), col);
            } else if (i == rings - 1) {
                const Vec3 t[3] = {a, c, e};
                b.Face(t, AwayFromAxis(Centroid(t), halfLength), col);
            } else {
                const Vec3 q[4] = {a, c, d, e};
                b.Face(q, AwayFromAxis(Centroid(q), halfLength), col);
            }
            // Done in the first band below the equator, where a and c are the lower rim; the upper
            // rim is the same row shifted the other way.
            if (halfLength > 0.0f && i == rings / 2) {
                // The straight band joining the hemispheres at the equator.
                Vec3 hi0 = point(i, j, halfLength), hi1 = point(i, j + 1, halfLength);
                const Vec3 q[4] = {hi0, hi1, c, a};
                b.Face(q, AwayFromAxis(Centroid(q), halfLength), col);
            }
        }
    }
}

// A deterministic small wobble so hills read as terrain, not as a lathe turning.
float Wobble(int i, int j) {
    unsigned h = static_cast<unsigned>(i) * 73856093u ^ static_cast<unsigned>(j) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xffffu) / 65535.0f - 0.5f;
}

void AddHill(MeshBuilder& b, Vec3 s, int n, Color col) {
    int rings = std::max(2, n / 2);
    float rx = s.x * 0.5f, rz = s.z * 0.5f, h = s.y;
    std::vector<std::vector<Vec3>> grid(rings + 1, std::vector<Vec3>(n));
    for (int i = 0; i <= rings; ++i) {
        // Runs from 0 at the summit to 1 at the rim; the cosine makes the slope level at both
        // ends.
        float r = static_cast<float>(i) / static_cast<float>(rings);
        float y = h * 0.5f * (1.0f + std::cos(Mathf::kPi * r));
        float rr = r;
        // The summit and rim are left unwobbled, so the hill keeps its stated height and its foot
        // stays level.
        if (i > 0 && i < rings) {
            y += h * 0.08f * Wobble(i, 1);
            // Moves a ring by at most an eighth of the ring spacing, so neighbouring rings cannot
            // cross.
            rr += 0.25f / static_cast<float>(rings) * Wobble(i, 2);
        }
        for (int j = 0; j < n; ++j) {
            float wobble = (i > 0 && i < rings) ? Wobble(i * 31 + j, 3) : 0.0f;
            Vec3 p = Ring(rx * rr, rz * rr, y - h * 0.5f + h * 0.06f * wobble, j, n);
            // The whole first row collapses to one summit point, which is why the first band below
            // is made of triangles.
            if (i == 0) p = {0, h * 0.5f, 0};
            grid[i][j] = p;
        }
    }
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < n; ++j) {
            Vec3 a = grid[i][j], c = grid[i][(j + 1) % n], d = grid[i + 1][(j + 1) % n], e = grid[i + 1][j];
            if (i == 0) {
                b.Triangle(a, d, e, Vec3::Up(), col);
            } else {
                // Split each cell into two flat triangles: a warped quad is not planar.
                b.Triangle(a, c, d, Vec3::Up(), col);
                b.Triangle(a, d, e, Vec3::Up(), col);
            }
        }
}

// A curved band: top, bottom, the inner and outer walls and the two ends, one set of faces per step.
void AddArc(MeshBuilder& b, Vec3 s, float degrees, int n, Color col) {
    // The size is read differently here: x is the width of the band, y its thickness and z the
    // radius of its centre line.
    const float hy = s.y * 0.5f;
    // A width of 4 at radius 10 runs from 8 to 12. A band wider than twice its radius stops at the
    // centre, and its inner wall is then left out.
    const float inner = std::max(0.0f, s.z - s.x * 0.5f), outer = s.z + s.x * 0.5f;
    const float sweep = degrees * Mathf::kDeg2Rad;
    auto at = [&](float r, int i, float y) {
        // Angle 0 lies on +z and positive angles turn towards +x.
        const float a = sweep * static_cast<float>(i) / static_cast<float>(n);
        return Vec3{r * std::sin(a), y, r * std::cos(a)};
    };
    for (int i = 0; i < n; ++i) {
        // The midpoint of the step's chord gives the outward direction of its outer wall; negated,
        // it serves the inner one.
        const Vec3 middle = at(s.z, i, 0) * 0.5f + at(s.z, i + 1, 0) * 0.5f;
        const Vec3 away{middle.x, 0, middle.z};
        b.Quad(at(inner, i, hy), at(outer, i, hy), at(outer, i + 1, hy), at(inner, i + 1, hy), Vec3::Up(),
               col);
        b.Quad(at(inner, i, -hy), at(outer, i, -hy), at(outer, i + 1, -hy), at(inner, i + 1, -hy),
               Vec3::Down(), col);
        b.Quad(at(outer, i, -hy), at(outer, i + 1, -hy), at(outer, i + 1, hy), at(outer, i, hy), away, col);
        if (inner > 0.0f)
            b.Quad(at(inner, i, -hy), at(inner, i + 1, -hy), at(inner, i + 1, hy), at(inner, i, hy), -away,
                   col);
    }
    // The ends face back along the circle at the start and on along it at the finish.
    const Vec3 startOut{-1, 0, 0}, endOut{std::cos(sweep), 0, -std::sin(sweep)};
    b.Quad(at(inner, 0, -hy), at(outer, 0, -hy), at(outer, 0, hy), at(inner, 0, hy),
           degrees >= 0 ? startOut : -startOut, col);
    b.Quad(at(inner, n, -hy), at(outer, n, -hy), at(outer, n, hy), at(inner, n, hy),
           degrees >= 0 ? endOut : -endOut, col);
}

// A box of fine panels: each face a grid of cells of about equal size (`cells` along the longest edge), its
// edges rounded by `rounding`. A grid point within `rounding` of an edge is pulled onto the rounded surface:
// clamped into the inner box, then pushed back out by the radius.
void AddShell(MeshBuilder& b, Vec3 s, int cells, float rounding, Color col) {
    const Vec3 h = s * 0.5f;
    const float longest = std::max({s.x, s.y, s.z});
    // Rounded to the nearest whole cell, at least one: a 4 x 1 x 2 box with 16 cells gets 16, 4
    // and 8. Faces that meet at an edge share its count, so their points line up there.
    const auto count = [&](float edge) {
        return longest > 0.0f ? std::max(1, static_cast<int>(std::lround(cells * edge / longest))) : 1;
    };
    const int nx = count(s.x), ny = count(s.y), nz = count(s.z);
    // A radius beyond half the shortest edge would turn the inner box inside out, so it stops
    // there; a non-number means sharp edges.
    const float r = std::clamp(std::isfinite(rounding) ? rounding : 0.0f, 0.0f, std::min({h.x, h.y, h.z}));
    const Vec3 inner = h - Vec3::One() * r;
    std::function<Vec3(Vec3)> warp;
    if (r > 0.0f) {
        // Points in the flat middle of a face are already r from the inner box and stay put. At a
        // corner with r = 0.2 the offset (0.2, 0.2, 0.2) is 0.346 long and shrinks to about 0.115
        // per axis.
        warp = [inner, r](Vec3 p) {
            const Vec3 q{std::clamp(p.x, -inner.x, inner.x), std::clamp(p.y, -inner.y, inner.y),
                         std::clamp(p.z, -inner.z, inner.z)};
            const Vec3 d = p - q;
            const float m = d.Magnitude();
            // Guards the division for a point that lies on the inner box itself.
            return m > 1e-7f ? q + d * (r / m) : p;
        };
    }
    const Vec3 X{s.x, 0, 0}, Y{0, s.y, 0}, Z{0, 0, s.z};
    b.Grid({h.x, -h.y, -h.z}, Y, Z, ny, nz, Vec3::Right(), col, warp);
    b.Grid({-h.x, -h.y, -h.z}, Y, Z, ny, nz, Vec3::Left(), col, warp);
    b.Grid({-h.x, h.y, -h.z}, X, Z, nx, nz, Vec3::Up(), col, warp);
    b.Grid({-h.x, -h.y, -h.z}, X, Z, nx, nz, Vec3::Down(), col, warp);
    b.Grid({-h.x, -h.y, h.z}, X, Y, nx, ny, Vec3::Forward(), col, warp);
    b.Grid({-h.x, -h.y, -h.z}, X, Y, nx, ny, Vec3::Back(), col, warp);
}

// `rounding` is a shell's, `degrees` an arc's.
bool AddPrimitive(MeshBuilder& b, PrimitiveType kind, Vec3 s, int n, Color col, float rounding = 0.0f,
                  float degrees = 0.0f) {
    switch (kind) {
        case PrimitiveType::Box:
            AddBox(b, s, col);
            return true;
        case PrimitiveType::Wedge:
            AddWedge(b, s, col);
            return true;
        case PrimitiveType::Plane:
            AddPlane(b, s, n, col);
            return true;
        case PrimitiveType::Cylinder:
            AddCylinder(b, s, n, col);
            return true;
        case PrimitiveType::Cone:
            AddCone(b, s, n, col);
            return true;
        case PrimitiveType::Sphere:
            AddRounded(b, s * 0.5f, 0.0f, n, col);
            return true;
        case PrimitiveType::Capsule: {
            // The caps take the smaller horizontal radius as their height. A 1 x 3 x 1 capsule
            // gets caps of 0.5 and a halfLength of 1, 3 in all; a size shorter than its caps
            // becomes a plain ellipsoid.
            float r = std::min(s.x, s.z) * 0.5f;
            float halfLength = std::max(0.0f, s.y * 0.5f - r);
            AddRounded(b, {s.x * 0.5f, r, s.z * 0.5f}, halfLength, n, col);
            return true;
        }
        case PrimitiveType::Hill:
            AddHill(b, s, n, col);
            return true;
        case PrimitiveType::Shell:
            AddShell(b, s, n, rounding, col);
            return true;
        case PrimitiveType::Arc:
            AddArc(b, s, degrees, n, col);
            return true;
    }
    return false;
}

std::string Where(std::string_view where) {
    return where.empty() ? std::string() : " in " + std::string(where);
}

// Sizes from scene files: a negative extent is taken as its size, a non-number as 1.
Vec3 SaneSize(Vec3 s, PrimitiveType kind, std::string_view where) {
    bool bad = false;
    for (int k = 0; k < 3; ++k) {
        if (!std::isfinite(s[k])) {
            s[k] = 1.0f;
            bad = true;
        } else if (s[k] < 0.0f) {
            s[k] = -s[k];
            bad = true;
        }
    }
    if (bad)
        Log::Warning(std::string("mesh part \"") + PrimitiveName(kind) + "\"" + Where(where) +
                     ": size must be finite and not negative; using (" + std::to_string(s.x) + ", " +
                     std::to_string(s.y) + ", " + std::to_string(s.z) + ")");
    return s;
}

// Clamps without a warning, unlike sizes and angles. The lower limits also keep the generators
// from dividing by zero; boxes and wedges ignore the count.
int SaneSegments(PrimitiveType kind, int n) {
    if (kind == PrimitiveType::Plane || kind == PrimitiveType::Shell)
        return Mathf::Clamp(n, 1, Primitives::kMaxGrid);
    if (kind == PrimitiveType::Arc) return Mathf::Clamp(n, 1, Primitives::kMaxSegments);
    if (kind == PrimitiveType::Box || kind == PrimitiveType::Wedge) return n;
    return Mathf::Clamp(n, Primitives::kMinSegments, Primitives::kMaxSegments);
}

// A sweep from a scene file: a whole turn at most, a non-number as none (which draws nothing but its ends).
float SaneAngle(float degrees, std::string_view where) {
    if (std::isfinite(degrees) && std::fabs(degrees) <= 360.0f) return degrees;
    const float sane = std::isfinite(degrees) ? Mathf::Clamp(degrees, -360.0f, 360.0f) : 0.0f;
    Log::Warning(std::string("mesh part \"arc\"") + Where(where) +
                 ": angle must be a number of degrees from -360 to 360; using " + std::to_string(sane));
    return sane;
}

// Shapes asked for from code have no scene object to name, so warnings go out without a place. The
// default angle of 0 passes SaneAngle silently.
std::shared_ptr<Mesh> Single(PrimitiveType kind, Vec3 size, int segments, Color color, float degrees = 0.0f) {
    MeshBuilder b;
    AddPrimitive(b, kind, SaneSize(size, kind, {}), SaneSegments(kind, segments), color, 0.0f,
                 SaneAngle(degrees, {}));
    return b.Finish(PrimitiveName(kind));
}

}  // namespace

std::shared_ptr<Mesh> Primitives::Box(Vec3 size, Color color) {
    return Single(PrimitiveType::Box, size, 0, color);
}
std::shared_ptr<Mesh> Primitives::Wedge(Vec3 size, Color color) {
    return Single(PrimitiveType::Wedge, size, 0, color);
}
std::shared_ptr<Mesh> Primitives::Plane(float width, float depth, int subdivisions, Color color) {
    return Single(PrimitiveType::Plane, {width, 0, depth}, subdivisions, color);
}
std::shared_ptr<Mesh> Primitives::Cylinder(float radius, float height, int segments, Color color) {
    return Single(PrimitiveType::Cylinder, {2 * radius, height, 2 * radius}, segments, color);
}
std::shared_ptr<Mesh> Primitives::Cone(float radius, float height, int segments, Color color) {
    return Single(PrimitiveType::Cone, {2 * radius, height, 2 * radius}, segments, color);
}
std::shared_ptr<Mesh> Primitives::Sphere(float radius, int segments, Color color) {
    return Single(PrimitiveType::Sphere, {2 * radius, 2 * radius, 2 * radius}, segments, color);
}
std::shared_ptr<Mesh> Primitives::Capsule(float radius, float height, int segments, Color color) {
    // The height includes both caps, so it is raised to the diameter when too small, giving a
    // sphere.
    return Single(PrimitiveType::Capsule, {2 * radius, std::max(height, 2 * radius), 2 * radius}, segments,
                  color);
}
std::shared_ptr<Mesh> Primitives::Hill(float radius, float height, int segments, Color color) {
    return Single(PrimitiveType::Hill, {2 * radius, height, 2 * radius}, segments, color);
}
// Calls its generator directly because Single has no way to pass a rounding.
std::shared_ptr<Mesh> Primitives::Shell(Vec3 size, int cells, float rounding, Color color) {
    MeshBuilder b;
    AddShell(b, SaneSize(size, PrimitiveType::Shell, {}), SaneSegments(PrimitiveType::Shell, cells), rounding,
             color);
    return b.Finish("shell");
}
std::shared_ptr<Mesh> Primitives::Arc(float width, float thickness, float radius, float degrees, int segments,
                                      Color color) {
    // Width, thickness and radius travel in the size's x, y and z, as AddArc reads them.
    return Single(PrimitiveType::Arc, {width, thickness, radius}, segments, color, degrees);
}

const char* PrimitiveName(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Box:
            return "box";
        case PrimitiveType::Cylinder:
            return "cylinder";
        case PrimitiveType::Wedge:
            return "wedge";
        case PrimitiveType::Plane:
            return "plane";
        case PrimitiveType::Sphere:
            return "sphere";
        case PrimitiveType::Capsule:
            return "capsule";
        case PrimitiveType::Cone:
            return "cone";
        case PrimitiveType::Hill:
            return "hill";
        case PrimitiveType::Shell:
            return "shell";
        case PrimitiveType::Arc:
            return "arc";
    }
    return "unknown";
}

// Returns null for an unknown primitive, which Build skips while keeping the other parts.
std::shared_ptr<Mesh> Primitives::FromPart(const MeshPart& part, std::string_view where) {
    MeshBuilder shape;
    Vec3 size = SaneSize(part.size, part.primitive, where);
    // Read for arcs only, so a stray angle on another kind raises no warning.
    const float degrees = part.primitive == PrimitiveType::Arc ? SaneAngle(part.angle, where) : 0.0f;
    if (!AddPrimitive(shape, part.primitive, size, SaneSegments(part.primitive, part.segments), part.color,
                      part.rounding, degrees)) {
        Log::Warning("mesh part" + Where(where) + ": unknown primitive number " +
                     std::to_string(static_cast<int>(part.primitive)) + "; part skipped");
        return nullptr;
    }
    // Done on the part alone, before it joins others, so normals are not blended between touching
    // parts.
    if (part.smooth) shape.SmoothNormals(kSmoothCrease);
    MeshBuilder placed;
    // The rotation is normalised because one typed into a scene file need not have unit length,
    // and that could distort the part.
    placed.Append(shape.mesh(), part.position, part.rotation.Normalized());
    return placed.Finish(PrimitiveName(part.primitive));
}

namespace {

// The last few models built without a line in the log, by their parts: a level builds the same model for
// many objects (every traffic car's body), and copying its arrays costs far less than building them again.
// Parts match bit for bit, so a copy is what a new build would give.
struct KeptModel {
    std::vector<MeshPart> parts;
    std::shared_ptr<const Mesh> mesh;
};
constexpr size_t kKeptModels = 8;
// Guards the list below; Build takes it for the lookup and again for the insertion.
std::mutex keptMutex;
std::vector<KeptModel> kept;  // the latest last

template <class T>
bool SameBits(const T& a, const T& b) {
    // Unlike ==, this tells 0 from -0 and finds a NaN equal to itself. It suits only types without
    // padding, whose bytes would be arbitrary.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Every field that shapes the mesh must be compared here; one left out would let two different
// models share a result.
bool SameParts(std::span<const MeshPart> a, std::span<const MeshPart> b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const MeshPart& p, const MeshPart& q) {
        return p.primitive == q.primitive && SameBits(p.size, q.size) && p.segments == q.segments &&
               SameBits(p.color, q.color) && SameBits(p.position, q.position) &&
               SameBits(p.rotation, q.rotation) && p.smooth == q.smooth && SameBits(p.rounding, q.rounding) &&
               SameBits(p.angle, q.angle);
    });
}

}  // namespace

// The place name is not part of the key: it matters only in warnings, and models that caused any
// are not kept. Each caller gets its own Mesh, so denting one leaves the kept copy and its twins
// alone.
std::shared_ptr<Mesh> Primitives::Build(std::span<const MeshPart> parts, std::string_view where) {
    {
        std::lock_guard lock(keptMutex);
        for (auto it = kept.rbegin(); it != kept.rend(); ++it)
            if (SameParts(it->parts, parts)) return std::make_shared<Mesh>(*it->mesh);
    }
    // The build runs outside the lock, so threads do not wait for one another; two may build the
    // same model at once, and each still gets a full result.
    const size_t linesBefore = Log::LineCount();
    MeshBuilder all;
    for (const MeshPart& part : parts)
        if (auto m = FromPart(part, where)) all.Append(*m);
    std::shared_ptr<Mesh> mesh = all.Finish(parts.size() == 1 ? PrimitiveName(parts[0].primitive) : "model");
    // A build that said anything (a part mended, with the object's name) says it again the next time.
    if (!parts.empty() && Log::LineCount() == linesBefore) {
        std::lock_guard lock(keptMutex);
        // Drops the entry added longest ago; a hit does not move an entry back, so age counts and
        // not use.
        if (kept.size() == kKeptModels) kept.erase(kept.begin());
        // Stores a copy, as the caller may change the mesh it is handed.
        kept.push_back({{parts.begin(), parts.end()}, std::make_shared<const Mesh>(*mesh)});
    }
    return mesh;
}

}  // namespace hh
