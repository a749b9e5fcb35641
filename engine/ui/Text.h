#pragma once
// A text label in DejaVu Sans. Lines break at '\n' and, with `wrap`, at spaces to fit the rectangle's width.
// Labels do not catch the pointer unless asked to, so a caption over a button never steals its click.
#include <string>
#include <utility>

#include "engine/data/FieldCodec.h"
#include "engine/ui/Graphic.h"

namespace hh {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

template <>
struct EnumNames<TextAnchor> {
    static constexpr std::pair<TextAnchor, const char*> kValues[] = {
        {TextAnchor::UpperLeft, "UpperLeft"},       {TextAnchor::UpperCenter, "UpperCenter"},
        {TextAnchor::UpperRight, "UpperRight"},     {TextAnchor::MiddleLeft, "MiddleLeft"},
        {TextAnchor::MiddleCenter, "MiddleCenter"}, {TextAnchor::MiddleRight, "MiddleRight"},
        {TextAnchor::LowerLeft, "LowerLeft"},       {TextAnchor::LowerCenter, "LowerCenter"},
        {TextAnchor::LowerRight, "LowerRight"},
    };
};

class Text : public Graphic {
    HH_COMPONENT(Text)
  public:
    Text() { raycastTarget = false; }

    std::string text;
    float fontSize = 24.0f;  // canvas units
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool bold = false;
    bool wrap = true;
    bool shadow = true;  // a one-pixel dark offset copy that keeps light text readable on any backdrop

    static void describe(Describer<Text>& d);
};

}  // namespace hh
