// The ground of every generated level is laid in layers that never share a plane: where two surfaces of
// different colours face up at the same height over the same spot (the road on the quay's paving, paint on
// the road, a lid on its crate), the depth test picks between them pixel by pixel and the picture flickers.
#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>
#include <unordered_map>

#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "tests/game/level/AutopilotFixture.h"

namespace hh::test {
namespace {

constexpr float kSamePlane = 0.002f;  // metres: closer than this, two surfaces fight over the pixels
constexpr float kCell = 4.0f;         // metres: the grid that finds neighbours

struct Face {
    float x[3], z[3];
    float y;
    Color color;
    const GameObject* owner;
};

bool SameColor(const Color& a, const Color& b) {
    return std::fabs(a.r - b.r) < 0.02f && std::fabs(a.g - b.g) < 0.02f && std::fabs(a.b - b.b) < 0.02f;
}

// True when the two triangles share more than a sliver of the ground (seen from above): no edge of either
// separates them by less than a centimetre of overlap.
bool Overlap(const Face& a, const Face& b) {
    for (const Face* f : {&a, &b})
        for (int e = 0; e < 3; ++e) {
            const int n = (e + 1) % 3;
            const float ax = f->z[n] - f->z[e], az = f->x[e] - f->x[n];
            const float len = std::hypot(ax, az);
            if (len < 1e-6f) return false;
            float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
            int k = 0;
            for (const Face* g : {&a, &b}) {
                for (int i = 0; i < 3; ++i) {
                    const float d = (g->x[i] * ax + g->z[i] * az) / len;
                    lo[k] = std::min(lo[k], d);
                    hi[k] = std::max(hi[k], d);
                }
                ++k;
            }
            if (std::min(hi[0], hi[1]) - std::max(lo[0], lo[1]) < 0.01f) return false;
        }
    return true;
}

// Every drawn triangle that faces straight up, in world space, with the colour it is drawn in.
std::vector<Face> UpFaces(Runtime& rt) {
    std::vector<Face> out;
    for (MeshFilter* filter : rt.FindObjectsOfType<MeshFilter>()) {
        const MeshRenderer* renderer = filter->gameObject().GetComponent<MeshRenderer>();
        if (!renderer || !renderer->isActiveAndEnabled() || renderer->color.a < 1.0f) continue;
        const Mesh& mesh = filter->GetMesh();
        const Mat4 m = filter->transform().localToWorldMatrix();
        for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
            Vec3 p[3];
            for (int i = 0; i < 3; ++i) p[i] = m.MultiplyPoint(mesh.vertices[mesh.triangles[t + i]]);
            const Vec3 n = Vec3::Cross(p[1] - p[0], p[2] - p[0]);
            if (n.Magnitude() < 1e-6f || n.y < 0.9999f * n.Magnitude()) continue;
            if (std::fabs(p[0].y - p[1].y) > 1e-3f || std::fabs(p[0].y - p[2].y) > 1e-3f) continue;
            Face f{{p[0].x, p[1].x, p[2].x},
                   {p[0].z, p[1].z, p[2].z},
                   p[0].y,
                   renderer->color,
                   &filter->gameObject()};
            if (!mesh.colors.empty()) {
                const Color v = mesh.colors[mesh.triangles[t]];
                f.color = {f.color.r * v.r, f.color.g * v.g, f.color.b * v.b, 1.0f};
            }
            out.push_back(f);
        }
    }
    return out;
}

class LevelSurfaces : public LevelScene {};

TEST_F(LevelSurfaces, NoTwoColoursFaceUpInOnePlane) {
    for (int level = 1; level <= 15; ++level) {
        const std::string scene = "Level" + std::to_string(level);
        SCOPED_TRACE(scene);
        Load(scene);
        Frames(1);
        const std::vector<Face> faces = UpFaces(*rt);
        ASSERT_GT(faces.size(), 1000u) << "the level draws its ground";

        // Faces by height band and grid cell. A face is listed in its band and the next one up (so any two
        // closer than a band share one) and in every cell its bounds touch.
        auto key = [](long band, long cx, long cz) { return (band * 1000003L + cx) * 1000033L + cz; };
        std::unordered_map<long, std::vector<size_t>> cells;
        for (size_t i = 0; i < faces.size(); ++i) {
            const Face& f = faces[i];
            const long band = std::lround(std::floor(f.y / kSamePlane));
            const long x0 = std::lround(std::floor(std::min({f.x[0], f.x[1], f.x[2]}) / kCell));
            const long x1 = std::lround(std::floor(std::max({f.x[0], f.x[1], f.x[2]}) / kCell));
            const long z0 = std::lround(std::floor(std::min({f.z[0], f.z[1], f.z[2]}) / kCell));
            const long z1 = std::lround(std::floor(std::max({f.z[0], f.z[1], f.z[2]}) / kCell));
            for (long b = band; b <= band + 1; ++b)
                for (long cx = x0; cx <= x1; ++cx)
                    for (long cz = z0; cz <= z1; ++cz) cells[key(b, cx, cz)].push_back(i);
        }
        // One line for each pair of objects and height that fight (a pair of boxes fights over many
        // triangles).
        std::set<std::tuple<const GameObject*, const GameObject*, long>> said;
        for (const auto& entry : cells) {
            const std::vector<size_t>& list = entry.second;
            for (size_t a = 0; a < list.size(); ++a)
                for (size_t b = a + 1; b < list.size(); ++b) {
                    const Face &fa = faces[list[a]], &fb = faces[list[b]];
                    if (std::fabs(fa.y - fb.y) >= kSamePlane || SameColor(fa.color, fb.color)) continue;
                    if (!Overlap(fa, fb)) continue;
                    const auto pair = std::minmax(fa.owner, fb.owner);
                    if (!said.insert({pair.first, pair.second, std::lround(fa.y * 100)}).second) continue;
                    ADD_FAILURE() << fa.owner->Path() << " and " << fb.owner->Path() << " both face up at "
                                  << fa.y << " m near (" << fa.x[0] << ", " << fa.z[0] << ")";
                }
        }
    }
}

}  // namespace
}  // namespace hh::test
