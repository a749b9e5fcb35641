#pragma once
// The procedural pictures sprites can show, drawn once on the CPU as white shapes with soft edges (tinted
// when drawn): "square", "circle", "ring", "softcircle" (a blurred disc, e.g. a blob shadow), "arrow"
// (pointing up), "chevron", "star", "roundrect", "cross", "check".
#include <string_view>
#include <vector>

#include "engine/render/Image.h"

namespace hh {

class SpriteLibrary {
  public:
    static constexpr int kSize = 128;
    static bool Has(std::string_view name);
    static const std::vector<std::string_view>& Names();
    // The picture by name; "" is the plain square. Unknown names log one warning and give the square.
    static const Image& Get(std::string_view name);
};

}  // namespace hh
