#pragma once
// Draws ImGui's draw data with OpenGL 3.3 for the UI overlay. Compared with a general-purpose backend it does
// less per pixel, which matters on a software rasteriser: the glyph atlas is one byte a pixel (alpha only);
// stretches of triangles that sample no glyph go through a program that reads no texture; large stretches
// that are also fully opaque are drawn with blending off. Small stretches stay in the general draw so a frame
// makes few draw calls. Every choice gives the same pixels as blending the textured draw would. Needs the GL
// context current for every call, including Stop().
#include <imgui.h>

#include <cstdint>
#include <vector>

#include "engine/gl/GlProgram.h"

namespace hh {

class UiGlRenderer {
  public:
    UiGlRenderer() = default;
    UiGlRenderer(const UiGlRenderer&) = delete;
    UiGlRenderer& operator=(const UiGlRenderer&) = delete;

    // Builds the programs and buffers and uploads the atlas (`alpha`, one byte a pixel); false (logged) when
    // the driver refuses the programs. Returns the atlas's texture id through `texture`.
    bool Start(const unsigned char* alpha, int width, int height, uintptr_t& texture);
    // Releases the GL objects.
    void Stop();
    // Draws onto the bound framebuffer of `fbWidth` × `fbHeight` pixels; leaves scissoring off, no program,
    // vertex array or texture bound, and blending on with the overlays' usual function.
    void Draw(const ImDrawData& data, int fbWidth, int fbHeight);

    // How a stretch of triangles is drawn, cheapest last.
    enum class Kind : uint8_t { Textured, Flat, Opaque };
    struct Run {
        unsigned first;  // index of the stretch's first index in the command
        unsigned count;  // indices
        Kind kind;
    };
    // Splits one draw command's triangles (`indices`, `count` of them, into `vertices`) into stretches.
    // (`whiteU`, `whiteV`) is the atlas's white texel: a triangle whose corners all sit on it samples no
    // glyph. Stretches of a cheaper kind covering fewer than `minPixels` are drawn the general way (joined
    // with their neighbours) so small pieces add no draw calls.
    static void Split(const ImDrawVert* vertices, const ImDrawIdx* indices, unsigned count, float whiteU,
                      float whiteV, float minPixels, std::vector<Run>& runs);

  private:
    GlProgram textured_, flat_;
    int scaleAt_[2] = {-1, -1};  // the programs' Scale uniform: textured, flat
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0, atlas_ = 0;
    std::vector<Run> runs_;
};

}  // namespace hh
