#pragma once
// Draws laid-out UI nodes with Dear ImGui's draw lists: images (plain, rounded, round, ring, procedural
// icons; partly filled), text labels in DejaVu Sans at the canvas's scale, and a slider's built-in bar. Each
// node is drawn upright at its pivot and then mapped through its own rotation, mirror and stretch, so turning
// or scaling a UI object turns or scales everything it draws. Needs a current ImGui context whose font atlas
// is the one LoadFonts gave the faces to, built.
#include <vector>

#include "engine/math/Color.h"
#include "engine/ui/UiLayout.h"

struct ImDrawList;
struct ImFont;
struct ImFontAtlas;

namespace hh {

class UiImage;
class Text;
class Slider;

class UiPainter {
  public:
    // Adds DejaVu Sans and DejaVu Sans Bold at a ladder of pixel sizes to `atlas`; falls back to ImGui's
    // built-in face (one logged line) when the font files are missing. Needs no ImGui context.
    void LoadFonts(ImFontAtlas& atlas);

    void Paint(ImDrawList& drawList, const std::vector<UiNode>& nodes, Vec2 screenSize) const;

  private:
    struct Face {
        float size;
        ImFont* font;
    };
    // The face to draw `pixels` high with: the smallest at least that size (so glyphs shrink, never blur up).
    ImFont* FontFor(float pixels, bool bold) const;
    void PaintNode(ImDrawList& dl, const UiNode& node, Vec2 screenSize) const;
    void PaintText(ImDrawList& dl, const Text& text, Vec2 min, Vec2 max, float scale, Color color) const;

    std::vector<Face> regular_;
    std::vector<Face> bold_;
};

}  // namespace hh
