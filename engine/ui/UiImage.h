#pragma once
// A coloured rectangle or procedural sprite, optionally drawn only in part (a gauge, a loading ring). Scene
// files call it "Image".
#include <utility>

#include "engine/data/FieldCodec.h"
#include "engine/ui/Graphic.h"

namespace hh {

// Shapes drawn without texture files. Icons keep their aspect (a square centred in the rectangle); plain,
// rounded and circular shapes fill the rectangle.
enum class UiSprite {
    None,         // the plain rectangle
    RoundedRect,  // corners of `cornerRadius`
    Circle,       // an ellipse filling the rectangle
    Ring,         // a circle's outline, `thickness` wide
    ArrowLeft,
    ArrowRight,
    ArrowUp,
    ArrowDown,
    Lock,
    Star,
    Check,
    Cross,
    Play,
    Pause,
    Home,
    Restart,
    Camera,
    Coin,
    Gear,       // settings
    Clock,      // time left
    Hourglass,  // time run out
};

enum class FillMethod { Horizontal, Vertical, Radial360 };

template <>
struct EnumNames<UiSprite> {
    static constexpr std::pair<UiSprite, const char*> kValues[] = {
        {UiSprite::None, "None"},           {UiSprite::RoundedRect, "RoundedRect"},
        {UiSprite::Circle, "Circle"},       {UiSprite::Ring, "Ring"},
        {UiSprite::ArrowLeft, "ArrowLeft"}, {UiSprite::ArrowRight, "ArrowRight"},
        {UiSprite::ArrowUp, "ArrowUp"},     {UiSprite::ArrowDown, "ArrowDown"},
        {UiSprite::Lock, "Lock"},           {UiSprite::Star, "Star"},
        {UiSprite::Check, "Check"},         {UiSprite::Cross, "Cross"},
        {UiSprite::Play, "Play"},           {UiSprite::Pause, "Pause"},
        {UiSprite::Home, "Home"},           {UiSprite::Restart, "Restart"},
        {UiSprite::Camera, "Camera"},       {UiSprite::Coin, "Coin"},
        {UiSprite::Gear, "Gear"},           {UiSprite::Clock, "Clock"},
        {UiSprite::Hourglass, "Hourglass"},
    };
};

template <>
struct EnumNames<FillMethod> {
    static constexpr std::pair<FillMethod, const char*> kValues[] = {{FillMethod::Horizontal, "Horizontal"},
                                                                     {FillMethod::Vertical, "Vertical"},
                                                                     {FillMethod::Radial360, "Radial360"}};
};

// The C++ name differs from the scene name because the renderer's pixel buffer is hh::Image.
class UiImage : public Graphic {
    HH_COMPONENT_AS(UiImage, "Image")
  public:
    UiSprite sprite = UiSprite::None;
    float cornerRadius = 12.0f;  // canvas units, RoundedRect
    float thickness = 8.0f;      // canvas units, Ring
    bool shadow = false;         // a soft drop shadow under the shape
    FillMethod fillMethod = FillMethod::Horizontal;
    // Horizontal: 0 fills from the left, 1 from the right. Vertical: 0 from the bottom, 1 from the top.
    // Radial360: 0 starts at the bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;

    // The drawn part, always within 0..1 (a stored value outside is read as its nearest bound).
    float fillAmount() const;
    // Clamps to 0..1; a value that is not a number is refused with one logged line.
    void SetFillAmount(float amount);

    static void describe(Describer<UiImage>& d);

  private:
    float fillAmount_ = 1.0f;
};

}  // namespace hh
