#pragma once
// Where UI objects are on the screen. Pure functions of the canvas settings, the screen size and the
// RectTransform chain: no drawing library is involved, so layout and hit-testing work in headless runs.
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "engine/math/Quat.h"
#include "engine/ui/UiGeometry.h"

namespace hh {

class Canvas;
class GameObject;
class RectTransform;
class Runtime;
struct UiLayoutPass;

struct UiNode {
    GameObject* object = nullptr;
    RectTransform* rect = nullptr;  // null for an object without one: it fills its parent's rectangle
    Canvas* canvas = nullptr;       // the root canvas of the tree
    int parent = -1;                // index of the parent node in the same list, -1 for the canvas itself
    UiAffine toScreen;              // own local units (origin at the pivot, y up) to screen pixels
    Vec2 localMin, localMax;        // own rectangle in local units
    Vec2 localPosition;             // the pivot in the parent's local units
    UiRect screenRect;              // bounding box on the screen
    UiRect clip;                    // screen area this node draws in and can be hit in
    UiRect childClip;               // the same for its children (narrowed by a scroll view or a mask)

    Vec2 size() const { return {localMax.x - localMin.x, localMax.y - localMin.y}; }
    // Pixels per canvas unit along the node's own axes, on average (text size).
    float pixelScale() const;
    bool Contains(Vec2 screenPoint) const;
    // A screen point in the node's local units (origin at the pivot, y up).
    Vec2 ToLocal(Vec2 screenPoint) const { return toScreen.Inverse().Apply(screenPoint); }
};

// Everything a child node's placement is worked out from, besides its parent node.
struct UiNodeInputs {
    const RectTransform* rect = nullptr;
    Vec2 anchorMin{0.0f, 0.0f}, anchorMax{1.0f, 1.0f}, pivot{0.5f, 0.5f}, position{0.0f, 0.0f},
        sizeDelta{0.0f, 0.0f};
    Quat rotation;
    Vec2 scale{1.0f, 1.0f};
    uint32_t clipsChildren = 0;
    uint32_t unused = 0;  // fills what would be padding, so the bytes compared are all set

    // Bit for bit: the same bits in give the same node out (a NaN included).
    bool operator==(const UiNodeInputs& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};
static_assert(sizeof(UiNodeInputs) == sizeof(void*) + 16 * sizeof(float) + 2 * sizeof(uint32_t),
              "UiNodeInputs is compared as bytes: it must have no padding");

// A layout kept from one frame to the next; see UiLayout::LayoutAll.
class UiLayoutMemo {
  public:
    // The last layout's nodes, bottom-most first.
    const std::vector<UiNode>& nodes() const { return nodes_; }

  private:
    friend class UiLayout;
    friend struct UiLayoutPass;
    std::vector<UiNode> nodes_;
    std::vector<UiNodeInputs> inputs_;  // what each node was made from, by index
    std::vector<bool> kept_;            // the node came out as the layout before made it
    std::vector<Canvas*> canvases_;
};

class UiLayout {
  public:
    static UiNode RootNode(Canvas& canvas, Vec2 screenSize);
    static UiNode ChildNode(const UiNode& parent, int parentIndex, GameObject& child);

    // anchoredPosition plus any move of the transform's local position made since the layout last wrote it:
    // where the next layout puts the pivot.
    static Vec2 EffectiveAnchoredPosition(const RectTransform& rt);

    // The top-most canvas at or above the object, or nullptr.
    static Canvas* RootCanvasOf(const GameObject& object);

    // Appends the active subtree of a root canvas in drawing order (parents before children, later siblings
    // after earlier ones). With syncTransforms, local positions moved by game code are taken into
    // anchoredPosition, the layout's local positions are written back to the transforms, and sliders place
    // their fill and handle rectangles first.
    static void LayoutCanvas(Canvas& root, Vec2 screenSize, std::vector<UiNode>& out, bool syncTransforms);

    // Enabled root canvases of objects active in the hierarchy, bottom first: by sorting order, then in scene
    // order (the active scene before surviving objects).
    static std::vector<Canvas*> DrawnCanvases(const Runtime& runtime);
    static void DrawnCanvases(const Runtime& runtime, std::vector<Canvas*>& out);
    // Every drawn canvas laid out, bottom-most node first.
    static std::vector<UiNode> LayoutAll(const Runtime& runtime, Vec2 screenSize, bool syncTransforms);
    // The same into lists kept from the last frame (`canvases` is scratch), so that a frame's layout
    // allocates nothing once they have grown.
    static void LayoutAll(const Runtime& runtime, Vec2 screenSize, bool syncTransforms,
                          std::vector<UiNode>& out, std::vector<Canvas*>& canvases);
    // The same again, frame after frame, into the memo: a node whose parent and own settings (rectangle,
    // transform rotation and scale, clipping) are as they were is left as the last layout made it, not
    // worked out again. The nodes are the same as LayoutAll's without a memo.
    static const std::vector<UiNode>& LayoutAll(const Runtime& runtime, Vec2 screenSize, bool syncTransforms,
                                                UiLayoutMemo& memo);

    // One object's node whether it is active or not; nullopt when it is under no canvas.
    static std::optional<UiNode> NodeOf(const GameObject& object, Vec2 screenSize);
    static std::optional<UiRect> ScreenRectOf(const GameObject& object, Vec2 screenSize);
};

}  // namespace hh
