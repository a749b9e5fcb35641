#pragma once
// Builds the UI that our stand-ins put over the game (ads, consent dialogs, toast) from the engine's own
// widgets, so the UI service draws and hit-tests it like any screen and the scenario runner clicks its
// buttons by path. Everything hangs under a root canvas that survives scene loads; the engine's coordinates
// are canvas units (1280 x 720 reference), y up.
#include <functional>
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vec3.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

namespace hh {

class Button;
class Canvas;
class GameObject;
class RectTransform;
class Runtime;

namespace sdkui {

// Drawing order of our canvases, over every game canvas: dialogs, then ads, then the toast (a system message
// shows over everything, as on the phone).
inline constexpr int kConsentCanvasOrder = 30000;
inline constexpr int kAdsCanvasOrder = 31000;
inline constexpr int kToastCanvasOrder = 32000;

inline constexpr Color kPanel = Color::Bytes(250, 250, 252);
inline constexpr Color kInk = Color::Bytes(33, 37, 41);
inline constexpr Color kMutedInk = Color::Bytes(92, 99, 106);
inline constexpr Color kAccent = Color::Bytes(26, 115, 232);
inline constexpr Color kLink = Color::Bytes(21, 101, 192);
inline constexpr Color kBackdrop = Color(0.0f, 0.0f, 0.0f, 0.6f);

// The root canvas named `name`: found among the surviving objects, or made (and marked to survive).
GameObject* RootCanvas(Runtime& runtime, const std::string& name, int sortingOrder);

// A child with a RectTransform anchored at `anchor` (0..1 of the parent, also its pivot) offset by
// `position`.
GameObject* Node(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 position, Vec2 size);
// A child filling its parent.
GameObject* Fill(GameObject& parent, const std::string& name);

UiImage* Paint(GameObject& object, Color color, UiSprite sprite = UiSprite::None, float cornerRadius = 12.0f);
Text* Label(GameObject& object, const std::string& text, float fontSize, Color color,
            TextAnchor alignment = TextAnchor::MiddleCenter, bool bold = false);
// A labelled button whose click runs `onClick` at the next frame's update step.
Button* MakeButton(GameObject& parent, const std::string& name, const std::string& label, Vec2 anchor,
                   Vec2 position, Vec2 size, Color fill, Color ink, std::function<void()> onClick);

}  // namespace sdkui
}  // namespace hh
