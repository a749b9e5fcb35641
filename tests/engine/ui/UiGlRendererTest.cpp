// How the overlay splits a draw command into stretches: the cheap ways (no texture, no blending) only where
// they give the same pixels, large stretches only, in the command's own order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/UiGlRenderer.h"

namespace hh::test {
namespace {

using Kind = UiGlRenderer::Kind;

const ImVec2 kWhite{0.5f, 0.25f};
constexpr ImU32 kSolid = IM_COL32(200, 40, 40, 255);
constexpr ImU32 kSeeThrough = IM_COL32(200, 40, 40, 128);

// One triangle of `side` pixels' legs: a glyph's (sampling the atlas), or a flat one of the given colour.
struct Mesh {
    std::vector<ImDrawVert> vertices;
    std::vector<ImDrawIdx> indices;
    void Add(float side, ImU32 col, bool glyph) {
        const ImVec2 uv = glyph ? ImVec2{0.1f, 0.9f} : kWhite;
        const auto first = static_cast<ImDrawIdx>(vertices.size());
        for (ImVec2 p : {ImVec2{0, 0}, ImVec2{side, 0}, ImVec2{0, side}}) vertices.push_back({p, uv, col});
        for (int i = 0; i < 3; ++i) indices.push_back(static_cast<ImDrawIdx>(first + i));
    }
};

std::string Describe(const std::vector<UiGlRenderer::Run>& runs) {
    std::string s;
    for (const auto& r : runs)
        s += std::string(r.kind == Kind::Textured ? "T"
                         : r.kind == Kind::Flat   ? "F"
                                                  : "O") +
             std::to_string(r.count / 3) + " ";
    return s;
}

TEST(UiGlRendererTest, SplitsIntoLargeCheapStretchesInOrder) {
    // Triangles: L = 200 px legs (20,000 px), s = 20 px legs (200 px); o opaque, t see-through, g glyph.
    struct Case {
        const char* name;
        std::vector<std::string> triangles;
        const char* runs;
    };
    const Case cases[] = {
        {"glyphs only", {"sg", "sg", "Lg"}, "T3 "},
        {"a large opaque panel between glyphs", {"sg", "Lo", "Lo", "sg"}, "T1 O2 T1 "},
        {"a large see-through panel reads no texture but blends", {"Lt", "sg"}, "F1 T1 "},
        {"small opaque pieces join the see-through stretch", {"Lt", "so", "Lt"}, "F3 "},
        {"small flat pieces join the glyphs", {"sg", "so", "st", "sg"}, "T4 "},
        {"an opaque shape and its thin see-through fringe", {"Lo", "st", "st"}, "O1 T2 "},
    };
    for (const Case& c : cases) {
        Mesh mesh;
        for (const std::string& t : c.triangles)
            mesh.Add(t[0] == 'L' ? 200.0f : 20.0f, t[1] == 't' ? kSeeThrough : kSolid, t[1] == 'g');
        std::vector<UiGlRenderer::Run> runs;
        UiGlRenderer::Split(mesh.vertices.data(), mesh.indices.data(),
                            static_cast<unsigned>(mesh.indices.size()), kWhite.x, kWhite.y, 4096.0f, runs);
        EXPECT_EQ(Describe(runs), c.runs) << c.name;
        // The stretches cover the command's indices once, in order.
        unsigned next = 0;
        for (const auto& r : runs) {
            EXPECT_EQ(r.first, next) << c.name;
            next += r.count;
        }
        EXPECT_EQ(next, mesh.indices.size()) << c.name;
    }
}

}  // namespace
}  // namespace hh::test
