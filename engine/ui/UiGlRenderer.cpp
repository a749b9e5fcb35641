/*
 * Draws ImGui's vertex lists with two OpenGL programs, cutting each command into stretches so that
 * solid areas skip the texture read and, where opaque, the blending. Start has to succeed before
 * Draw does anything. Draw uploads each list, sets the scissor for each command, lets Split refill
 * runs_ and issues one draw call per run. Runs keep the order of the triangles, so overlapping
 * shapes still layer as ImGui meant.
 */
#include "engine/ui/UiGlRenderer.h"

#include <epoxy/gl.h>

#include <cmath>

namespace hh {

namespace {

// On a display 1280 wide Scale.x is 2 / 1280, so x = 0 lands on -1, 640 on 0 and 1280 on 1. y is
// subtracted from 1 because clip space grows upward.
constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 Position;
layout(location = 1) in vec2 UV;
layout(location = 2) in vec4 Color;
uniform vec2 Scale;  // pixels to clip space: 2 / size, y flipped
out vec2 Frag_UV;
out vec4 Frag_Color;
void main() {
    Frag_UV = UV;
    Frag_Color = Color;
    gl_Position = vec4(Position.x * Scale.x - 1.0, 1.0 - Position.y * Scale.y, 0.0, 1.0);
}
)";

// Built twice. With FLAT defined the texture read drops out, which changes nothing for triangles
// on the white texel, where the sample is 1 in every channel.
constexpr const char* kFragment = R"(#version 330 core
in vec2 Frag_UV;
in vec4 Frag_Color;
uniform sampler2D Atlas;
layout(location = 0) out vec4 Out_Color;
void main() {
#ifdef FLAT
    Out_Color = Frag_Color;
#else
    Out_Color = Frag_Color * texture(Atlas, Frag_UV);
#endif
}
)";

// Half the cross product of two edges; fabs makes the winding irrelevant. Corners (0,0), (4,0),
// (0,2) give 8 * 0.5 = 4.
float TriangleArea(const ImVec2& a, const ImVec2& b, const ImVec2& c) {
    return std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
}

using Kind = UiGlRenderer::Kind;

// Joins neighbouring stretches of one kind, first turning stretches of `from` smaller than `minPixels` into
// `to`. `pixels` runs alongside `runs`.
void Coarsen(std::vector<UiGlRenderer::Run>& runs, std::vector<float>& pixels, Kind from, Kind to,
             float minPixels) {
    // Compacts in place: `out` never passes `i`, so an entry is read before its slot can be
    // overwritten.
    size_t out = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        UiGlRenderer::Run r = runs[i];
        if (r.kind == from && pixels[i] < minPixels) r.kind = to;
        if (out > 0 && runs[out - 1].kind == r.kind) {
            runs[out - 1].count += r.count;
            pixels[out - 1] += pixels[i];
        } else {
            runs[out] = r;
            pixels[out] = pixels[i];
            ++out;
        }
    }
    runs.resize(out);
    pixels.resize(out);
}

}  // namespace

void UiGlRenderer::Split(const ImDrawVert* vertices, const ImDrawIdx* indices, unsigned count, float whiteU,
                         float whiteV, float minPixels, std::vector<Run>& runs) {
    runs.clear();
    // Kept between calls to reuse its storage, one per thread because Split is static and holds no
    // other state.
    thread_local std::vector<float> pixels;
    pixels.clear();
    for (unsigned i = 0; i + 2 < count; i += 3) {
        const ImDrawVert& a = vertices[indices[i]];
        const ImDrawVert& b = vertices[indices[i + 1]];
        const ImDrawVert& c = vertices[indices[i + 2]];
        // The comparison is exact on purpose. A corner that misses the white texel by a little
        // leaves the triangle Textured, which draws any triangle correctly.
        auto white = [&](const ImDrawVert& v) { return v.uv.x == whiteU && v.uv.y == whiteV; };
        // Shifting binds tighter than &, so this picks out the alpha byte. Opaque needs 255 at all
        // three corners, since a lower one would spread translucency across the triangle.
        auto solid = [](const ImDrawVert& v) { return (v.col >> IM_COL32_A_SHIFT & 0xFF) == 0xFF; };
        Kind kind = Kind::Textured;
        if (white(a) && white(b) && white(c))
            kind = solid(a) && solid(b) && solid(c) ? Kind::Opaque : Kind::Flat;
        const float area = TriangleArea(a.pos, b.pos, c.pos);
        if (!runs.empty() && runs.back().kind == kind) {
            runs.back().count += 3;
            pixels.back() += area;
        } else {
            runs.push_back({i, 3, kind});
            pixels.push_back(area);
        }
    }
    // Opaque goes first so its small pieces can enlarge a Flat neighbour before Flat is judged.
    // With a minimum of 4096, Flat 3000, Opaque 2000, Flat 3000 join into one Flat run of 8000; in
    // the other order both Flat pieces would turn Textured.
    Coarsen(runs, pixels, Kind::Opaque, Kind::Flat, minPixels);
    Coarsen(runs, pixels, Kind::Flat, Kind::Textured, minPixels);
}

bool UiGlRenderer::Start(const unsigned char* alpha, int width, int height, uintptr_t& texture) {
    if (!textured_.Build("ui overlay", kVertex, kFragment) ||
        !flat_.Build("ui overlay (flat)", kVertex, kFragment, "#define FLAT 1\n")) {
        // Either program may have failed, so Stop() also drops one that was built.
        Stop();
        return false;
    }
    scaleAt_[0] = textured_.Uniform("Scale");
    scaleAt_[1] = flat_.Uniform("Scale");
    textured_.Use();
    // The sampler takes a unit number, 0, matching the GL_TEXTURE0 that Draw selects. The program
    // must be in use when it is set.
    glUniform1i(textured_.Uniform("Atlas"), 0);
    glUseProgram(0);

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The vertex array records this binding, so Draw gets the index buffer back with vao_ alone.
    // The GL_ARRAY_BUFFER binding is not recorded, which is why Draw binds vbo_ itself before
    // uploading.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    const GLsizei stride = sizeof(ImDrawVert);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(IM_OFFSETOF(ImDrawVert, pos)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(IM_OFFSETOF(ImDrawVert, uv)));
    // GL_TRUE scales each colour byte from 0..255 to 0..1.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(IM_OFFSETOF(ImDrawVert, col)));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    // One byte a texel, read as white with that coverage: the same colours as a white RGBA atlas.
    glGenTextures(1, &atlas_);
    glBindTexture(GL_TEXTURE_2D, atlas_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    // Rows are packed without padding. At an alignment of 4, a row 510 texels wide would be read
    // as 512 bytes and the glyphs would shear. The caller's setting is put back after the upload.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, alpha);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Draw takes a command's TextureId as a GL texture name, so commands that use the atlas must
    // carry this value.
    texture = atlas_;
    return true;
}

void UiGlRenderer::Stop() {
    if (atlas_) glDeleteTextures(1, &atlas_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    textured_ = GlProgram();
    flat_ = GlProgram();
    // Zeroed names make the deletions above do nothing on a second call.
    atlas_ = vbo_ = ibo_ = vao_ = 0;
}

void UiGlRenderer::Draw(const ImDrawData& data, int fbWidth, int fbHeight) {
    if (!textured_.valid() || fbWidth <= 0 || fbHeight <= 0 || data.CmdListsCount == 0) return;
    const ImVec2 white = ImGui::GetIO().Fonts->TexUvWhitePixel;
    const ImVec2 scale = data.FramebufferScale;
    glViewport(0, 0, fbWidth, fbHeight);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_SCISSOR_TEST);
    glBlendEquation(GL_FUNC_ADD);
    // Alpha has its own source factor so that coverage adds up: 0.5 over an empty pixel leaves
    // 0.5, where GL_SRC_ALPHA would leave 0.25.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const float sx = 2.0f / data.DisplaySize.x, sy = 2.0f / data.DisplaySize.y;
    // Uniforms belong to a program, so both need the scale.
    for (int flat = 0; flat < 2; ++flat) {
        (flat ? flat_ : textured_).Use();
        glUniform2f(scaleAt_[flat], sx, sy);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // A large stretch is worth a draw call of its own: about a 64-pixel square.
    constexpr float kMinPixels = 4096.0f;
    // `first` forces a program switch on the first run whatever `bound` says. After that only
    // textured or not matters, as Flat and Opaque share a program. `blending` must start out
    // matching the glEnable below.
    Kind bound = Kind::Flat;
    bool blending = true, first = true;
    glEnable(GL_BLEND);
    for (int n = 0; n < data.CmdListsCount; ++n) {
        const ImDrawList& list = *data.CmdLists[n];
        // New storage each frame: the driver need not wait for last frame's draws to finish with the old.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.VtxBuffer.Size) * sizeof(ImDrawVert),
                     list.VtxBuffer.Data, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(list.IdxBuffer.Size) * sizeof(ImDrawIdx), list.IdxBuffer.Data,
                     GL_STREAM_DRAW);
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            if (cmd.UserCallback || cmd.ElemCount == 0) continue;
            const float x0 = (cmd.ClipRect.x - data.DisplayPos.x) * scale.x;
            const float y0 = (cmd.ClipRect.y - data.DisplayPos.y) * scale.y;
            const float x1 = (cmd.ClipRect.z - data.DisplayPos.x) * scale.x;
            const float y1 = (cmd.ClipRect.w - data.DisplayPos.y) * scale.y;
            if (x1 <= x0 || y1 <= y0) continue;
            // glScissor measures from the bottom edge. In a framebuffer 720 high, a clip from y =
            // 100 to 300 starts at 720 - 300 = 420 and is 200 high.
            glScissor(static_cast<GLint>(x0), static_cast<GLint>(static_cast<float>(fbHeight) - y1),
                      static_cast<GLsizei>(x1 - x0), static_cast<GLsizei>(y1 - y0));
            glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<uintptr_t>(cmd.TextureId)));
            Split(list.VtxBuffer.Data + cmd.VtxOffset, list.IdxBuffer.Data + cmd.IdxOffset, cmd.ElemCount,
                  white.x, white.y, kMinPixels * scale.x * scale.y, runs_);
            for (const Run& run : runs_) {
                const bool flat = run.kind != Kind::Textured;
                if (first || flat != (bound != Kind::Textured)) {
                    (flat ? flat_ : textured_).Use();
                    bound = run.kind;
                    first = false;
                }
                const bool blend = run.kind != Kind::Opaque;
                if (blend != blending) {
                    if (blend)
                        glEnable(GL_BLEND);
                    else
                        glDisable(GL_BLEND);
                    blending = blend;
                }
                // run.first counts from the command's start, so IdxOffset is added before turning
                // it into bytes: 300 + 12 two-byte indices give offset 624. VtxOffset goes in as
                // the base vertex, as the indices count from there.
                glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(run.count),
                                         sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                                         reinterpret_cast<void*>(static_cast<uintptr_t>(
                                             (cmd.IdxOffset + run.first) * sizeof(ImDrawIdx))),
                                         static_cast<GLint>(cmd.VtxOffset));
            }
        }
    }
    // A scissor left on would also clip later clears and draws, and an Opaque run at the end
    // leaves blending off.
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
}

}  // namespace hh
