#include "engine/ui/UiLayout.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/OnScreenDriveButton.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiImage.h"

namespace hh {

namespace {

Vec2 Mul(Vec2 a, Vec2 b) {
    return {a.x * b.x, a.y * b.y};
}

// The kinds the layout looks for on an object, found in one pass over its components. The exact types that
// make up most of a UI tree are told apart by their type alone, without a walk of the class hierarchy; any
// other type (a subclass included) is asked with dynamic_cast, so the answer is the same either way.
template <class T>
T* As(Component& c, const std::type_info& type) {
    if (type == typeid(T)) return static_cast<T*>(&c);
    return dynamic_cast<T*>(&c);
}

struct UiParts {
    RectTransform* rect = nullptr;  // the first of each kind, as GetComponent finds it
    ScrollRect* scroll = nullptr;
    RectMask2D* mask = nullptr;
    bool hasSlider = false;

    bool ClipsChildren() const { return (scroll && scroll->enabled()) || (mask && mask->enabled()); }
};

UiParts ScanParts(const GameObject& o) {
    UiParts parts;
    for (const auto& owned : o.components()) {
        Component& c = *owned;
        if (c.IsRemoved()) continue;
        const std::type_info& type = typeid(c);
        // None of these is, or derives from, a kind looked for here.
        if (type == typeid(UiImage) || type == typeid(Text) || type == typeid(Button) ||
            type == typeid(Toggle) || type == typeid(OnScreenDriveButton) || type == typeid(EventTrigger))
            continue;
        if (!parts.rect)
            if (auto* r = As<RectTransform>(c, type)) {
                parts.rect = r;
                continue;
            }
        if (type == typeid(RectTransform)) continue;
        if (As<Slider>(c, type)) {
            parts.hasSlider = true;
            continue;
        }
        if (!parts.scroll) parts.scroll = As<ScrollRect>(c, type);
        if (!parts.mask) parts.mask = As<RectMask2D>(c, type);
    }
    return parts;
}

UiNode MakeChild(const UiNode& parent, int parentIndex, GameObject& child, const UiParts& parts) {
    UiNode n;
    n.object = &child;
    n.canvas = parent.canvas;
    n.parent = parentIndex;
    RectTransform* rt = parts.rect;
    n.rect = rt;

    Vec2 anchorMin{0.0f, 0.0f}, anchorMax{1.0f, 1.0f}, pivot{0.5f, 0.5f}, position{0.0f, 0.0f},
        sizeDelta{0.0f, 0.0f};
    if (rt) {
        anchorMin = rt->anchorMin;
        anchorMax = rt->anchorMax;
        pivot = rt->pivot;
        position = UiLayout::EffectiveAnchoredPosition(*rt);
        sizeDelta = rt->sizeDelta;
    }
    const Vec2 parentSize = parent.size();
    const Vec2 lo = parent.localMin + Mul(parentSize, anchorMin);
    const Vec2 hi = parent.localMin + Mul(parentSize, anchorMax);
    const Vec2 size = (hi - lo) + sizeDelta;
    n.localPosition = lo + Mul(hi - lo, pivot) + position;
    n.localMin = {-pivot.x * size.x, -pivot.y * size.y};
    n.localMax = {(1.0f - pivot.x) * size.x, (1.0f - pivot.y) * size.y};

    // Rotation and scale of the transform about the pivot; seen face-on, so a turn about y mirrors.
    const Transform& t = child.transform();
    Vec3 ax = t.localRotation() * Vec3{t.localScale().x, 0.0f, 0.0f};
    Vec3 ay = t.localRotation() * Vec3{0.0f, t.localScale().y, 0.0f};
    UiAffine local{ax.x, ax.y, ay.x, ay.y, n.localPosition.x, n.localPosition.y};
    n.toScreen = parent.toScreen * local;
    n.screenRect = BoundsOf(n.toScreen, n.localMin, n.localMax);
    n.clip = parent.childClip;
    n.childClip = parts.ClipsChildren() ? Intersect(n.clip, n.screenRect) : n.clip;
    return n;
}

}  // namespace

Vec2 UiLayout::EffectiveAnchoredPosition(const RectTransform& rt) {
    Vec2 p = rt.anchoredPosition;
    if (rt.synced_) {
        const Vec3& lp = rt.transform().localPosition();
        p.x += lp.x - rt.syncedLocalPosition_.x;
        p.y += lp.y - rt.syncedLocalPosition_.y;
    }
    return p;
}

float UiNode::pixelScale() const {
    return std::sqrt(std::fabs(toScreen.Determinant()));
}

bool UiNode::Contains(Vec2 screenPoint) const {
    if (!clip.Contains(screenPoint) || !toScreen.Invertible()) return false;
    Vec2 p = ToLocal(screenPoint);
    return p.x >= localMin.x && p.x < localMax.x && p.y >= localMin.y && p.y < localMax.y;
}

UiNode UiLayout::RootNode(Canvas& canvas, Vec2 screenSize) {
    UiNode n;
    n.object = &canvas.gameObject();
    n.rect = nullptr;
    n.canvas = &canvas;
    float f = canvas.ScaleFactorFor(screenSize);
    Vec2 half{screenSize.x / f * 0.5f, screenSize.y / f * 0.5f};
    n.localMin = {-half.x, -half.y};
    n.localMax = half;
    // Canvas units are y up with the origin at the screen centre; the screen is y down from the top-left.
    n.toScreen = {f, 0.0f, 0.0f, -f, screenSize.x * 0.5f, screenSize.y * 0.5f};
    n.screenRect = {0.0f, 0.0f, screenSize.x, screenSize.y};
    n.clip = kUnclipped;
    n.childClip = kUnclipped;
    return n;
}

UiNode UiLayout::ChildNode(const UiNode& parent, int parentIndex, GameObject& child) {
    return MakeChild(parent, parentIndex, child, ScanParts(child));
}

Canvas* UiLayout::RootCanvasOf(const GameObject& object) {
    Canvas* root = nullptr;
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>()) root = c;
    return root;
}

namespace {

void LayoutChildren(GameObject& object, int index, std::vector<UiNode>& out, bool sync) {
    for (Transform* ct : object.transform().children()) {
        GameObject& child = ct->gameObject();
        if (child.IsRemoved() || !child.activeInHierarchy()) continue;
        const UiParts parts = ScanParts(child);
        // A slider's fill and handle (its children) follow its value before they are placed.
        if (sync && parts.hasSlider)
            for (Slider* s : child.GetComponents<Slider>()) s->UpdateVisuals();
        out.push_back(MakeChild(out[static_cast<size_t>(index)], index, child, parts));
        LayoutChildren(child, static_cast<int>(out.size()) - 1, out, sync);
    }
}

}  // namespace

void UiLayout::LayoutCanvas(Canvas& root, Vec2 screenSize, std::vector<UiNode>& out, bool syncTransforms) {
    if (syncTransforms && root.worldScale > 0.0f && std::isfinite(root.worldScale))
        root.transform().SetLocalScale({root.worldScale, root.worldScale, root.worldScale});
    const size_t first = out.size();
    out.push_back(RootNode(root, screenSize));
    LayoutChildren(root.gameObject(), static_cast<int>(first), out, syncTransforms);
    if (!syncTransforms) return;
    for (size_t i = first + 1; i < out.size(); ++i) {
        RectTransform* rt = out[i].rect;
        if (!rt) continue;
        Transform& t = rt->transform();
        rt->anchoredPosition = EffectiveAnchoredPosition(*rt);
        rt->syncedLocalPosition_ = {out[i].localPosition.x, out[i].localPosition.y, t.localPosition().z};
        rt->synced_ = true;
        t.SetLocalPosition(rt->syncedLocalPosition_);
    }
}

void UiLayout::DrawnCanvases(const Runtime& runtime, std::vector<Canvas*>& out) {
    out.clear();
    runtime.Index<Canvas>().ForEach([&](Canvas& c) {
        // An object's first canvas speaks for it, and only a canvas with none above it is a root.
        const GameObject& o = c.gameObject();
        if (o.GetComponent<Canvas>() == &c && RootCanvasOf(o) == &c) out.push_back(&c);
    });
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
}

std::vector<Canvas*> UiLayout::DrawnCanvases(const Runtime& runtime) {
    std::vector<Canvas*> out;
    DrawnCanvases(runtime, out);
    return out;
}

void UiLayout::LayoutAll(const Runtime& runtime, Vec2 screenSize, bool syncTransforms,
                         std::vector<UiNode>& out, std::vector<Canvas*>& canvases) {
    out.clear();
    DrawnCanvases(runtime, canvases);
    for (Canvas* c : canvases) LayoutCanvas(*c, screenSize, out, syncTransforms);
}

std::vector<UiNode> UiLayout::LayoutAll(const Runtime& runtime, Vec2 screenSize, bool syncTransforms) {
    std::vector<UiNode> nodes;
    std::vector<Canvas*> canvases;
    LayoutAll(runtime, screenSize, syncTransforms, nodes, canvases);
    return nodes;
}

std::optional<UiNode> UiLayout::NodeOf(const GameObject& object, Vec2 screenSize) {
    Canvas* root = RootCanvasOf(object);
    if (!root) return std::nullopt;
    std::vector<GameObject*> chain;  // object up to, not including, the root canvas
    for (const Transform* t = &object.transform(); t && &t->gameObject() != &root->gameObject();
         t = t->parent())
        chain.push_back(&t->gameObject());
    UiNode n = RootNode(*root, screenSize);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) n = ChildNode(n, -1, **it);
    return n;
}

std::optional<UiRect> UiLayout::ScreenRectOf(const GameObject& object, Vec2 screenSize) {
    auto n = NodeOf(object, screenSize);
    if (!n) return std::nullopt;
    return n->screenRect;
}

}  // namespace hh
