#include "engine/ui/UiLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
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

// The kinds the layout looks for on an object. Whether a component is (or derives from) one of them depends
// on its type alone, so each type is asked with dynamic_cast once per thread and the answer is kept by the
// address of its type_info; a type seen under two addresses just has two entries with the same answer.
enum UiKind : uint8_t { kRect = 1, kSlider = 2, kScroll = 4, kMask = 8, kCanvas = 16 };

uint8_t AskKinds(Component& c) {
    return static_cast<uint8_t>(
        (dynamic_cast<RectTransform*>(&c) ? kRect : 0) | (dynamic_cast<Slider*>(&c) ? kSlider : 0) |
        (dynamic_cast<ScrollRect*>(&c) ? kScroll : 0) | (dynamic_cast<RectMask2D*>(&c) ? kMask : 0) |
        (dynamic_cast<Canvas*>(&c) ? kCanvas : 0));
}

uint8_t KindsOf(Component& c) {
    struct Entry {
        const std::type_info* type;
        uint8_t kinds;
    };
    constexpr size_t kSlots = 64;  // open addressing; far more than the UI's component types
    thread_local Entry table[kSlots] = {};
    const std::type_info* type = &typeid(c);
    size_t slot = (reinterpret_cast<uintptr_t>(type) >> 4) % kSlots;
    for (size_t probe = 0; probe < kSlots; ++probe, slot = (slot + 1) % kSlots) {
        Entry& e = table[slot];
        if (e.type == type) return e.kinds;
        if (!e.type) {
            e = {type, AskKinds(c)};
            return e.kinds;
        }
    }
    return AskKinds(c);  // the table is full
}

// The object's first canvas, as GetComponent<Canvas> finds it.
Canvas* FirstCanvas(const GameObject& o) {
    for (const auto& owned : o.components())
        if (!owned->IsRemoved() && (KindsOf(*owned) & kCanvas)) return static_cast<Canvas*>(owned.get());
    return nullptr;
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
        const uint8_t kinds = KindsOf(c);
        if (!kinds) continue;
        if ((kinds & kRect) && !parts.rect) parts.rect = static_cast<RectTransform*>(&c);
        if (kinds & kSlider) parts.hasSlider = true;
        if ((kinds & kScroll) && !parts.scroll) parts.scroll = dynamic_cast<ScrollRect*>(&c);
        if ((kinds & kMask) && !parts.mask) parts.mask = dynamic_cast<RectMask2D*>(&c);
    }
    return parts;
}

UiNodeInputs InputsOf(const GameObject& child, const UiParts& parts) {
    UiNodeInputs in;
    in.rect = parts.rect;
    in.clipsChildren = parts.ClipsChildren() ? 1u : 0u;
    if (const RectTransform* rt = parts.rect) {
        in.anchorMin = rt->anchorMin;
        in.anchorMax = rt->anchorMax;
        in.pivot = rt->pivot;
        in.position = UiLayout::EffectiveAnchoredPosition(*rt);
        in.sizeDelta = rt->sizeDelta;
    }
    const Transform& t = child.transform();
    in.rotation = t.localRotation();
    in.scale = {t.localScale().x, t.localScale().y};
    return in;
}

UiNode MakeChild(const UiNode& parent, int parentIndex, GameObject& child, const UiNodeInputs& in) {
    UiNode n;
    n.object = &child;
    n.canvas = parent.canvas;
    n.parent = parentIndex;
    n.rect = const_cast<RectTransform*>(in.rect);

    const Vec2 parentSize = parent.size();
    const Vec2 lo = parent.localMin + Mul(parentSize, in.anchorMin);
    const Vec2 hi = parent.localMin + Mul(parentSize, in.anchorMax);
    const Vec2 size = (hi - lo) + in.sizeDelta;
    n.localPosition = lo + Mul(hi - lo, in.pivot) + in.position;
    n.localMin = {-in.pivot.x * size.x, -in.pivot.y * size.y};
    n.localMax = {(1.0f - in.pivot.x) * size.x, (1.0f - in.pivot.y) * size.y};

    // Rotation and scale of the transform about the pivot; seen face-on, so a turn about y mirrors.
    Vec3 ax = in.rotation * Vec3{in.scale.x, 0.0f, 0.0f};
    Vec3 ay = in.rotation * Vec3{0.0f, in.scale.y, 0.0f};
    UiAffine local{ax.x, ax.y, ay.x, ay.y, n.localPosition.x, n.localPosition.y};
    n.toScreen = parent.toScreen * local;
    n.screenRect = BoundsOf(n.toScreen, n.localMin, n.localMax);
    n.clip = parent.childClip;
    n.childClip = in.clipsChildren ? Intersect(n.clip, n.screenRect) : n.clip;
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
    return MakeChild(parent, parentIndex, child, InputsOf(child, ScanParts(child)));
}

Canvas* UiLayout::RootCanvasOf(const GameObject& object) {
    Canvas* root = nullptr;
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (auto* c = FirstCanvas(t->gameObject())) root = c;
    return root;
}

namespace {

template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A root node is made from its canvas and the screen alone.
bool SameRoot(const UiNode& a, const UiNode& b) {
    return a.object == b.object && a.canvas == b.canvas && SameBits(a.toScreen, b.toScreen) &&
           SameBits(a.localMin, b.localMin) && SameBits(a.localMax, b.localMax) &&
           SameBits(a.screenRect, b.screenRect);
}

}  // namespace

// One pass over a canvas tree, placing nodes from index `count` on. With a memo, `out` holds the last
// layout: a node whose parent came out as last time, at the same index, for the same object, and whose own
// inputs are bit for bit as they were, is left as it is (the result would be the same); any other node is
// worked out and written over the old one.
struct UiLayoutPass {
    std::vector<UiNode>& out;
    bool sync;
    UiLayoutMemo* memo;
    size_t count = 0;

    void Children(GameObject& object, int index) {
        for (Transform* ct : object.transform().children()) {
            GameObject& child = ct->gameObject();
            if (child.IsRemoved() || !child.activeInHierarchy()) continue;
            const UiParts parts = ScanParts(child);
            // A slider's fill and handle (its children) follow its value before they are placed.
            if (sync && parts.hasSlider)
                for (Slider* s : child.GetComponents<Slider>()) s->UpdateVisuals();
            const UiNodeInputs in = InputsOf(child, parts);
            const size_t at = count++;
            if (!memo) {
                out.push_back(MakeChild(out[static_cast<size_t>(index)], index, child, in));
            } else if (at < out.size()) {
                UiNode& was = out[at];
                const bool kept = was.object == &child && was.parent == index &&
                                  memo->kept_[static_cast<size_t>(index)] && memo->inputs_[at] == in;
                memo->kept_[at] = kept;
                if (!kept) {
                    was = MakeChild(out[static_cast<size_t>(index)], index, child, in);
                    memo->inputs_[at] = in;
                }
            } else {
                out.push_back(MakeChild(out[static_cast<size_t>(index)], index, child, in));
                memo->inputs_.push_back(in);
                memo->kept_.push_back(false);
            }
            Children(child, static_cast<int>(at));
        }
    }

    void Layout(Canvas& root, Vec2 screenSize) {
        if (sync && root.worldScale > 0.0f && std::isfinite(root.worldScale))
            root.transform().SetLocalScale({root.worldScale, root.worldScale, root.worldScale});
        const size_t first = count++;
        UiNode node = UiLayout::RootNode(root, screenSize);
        if (!memo) {
            out.push_back(node);
        } else if (first < out.size()) {
            // A root has no inputs of its own to keep: its node is compared whole.
            const bool kept = SameRoot(out[first], node);
            memo->kept_[first] = kept;
            if (!kept) out[first] = node;
        } else {
            out.push_back(node);
            memo->inputs_.emplace_back();
            memo->kept_.push_back(false);
        }
        Children(root.gameObject(), static_cast<int>(first));
        if (!sync) return;
        for (size_t i = first + 1; i < count; ++i) {
            RectTransform* rt = out[i].rect;
            if (!rt) continue;
            Transform& t = rt->transform();
            rt->anchoredPosition = UiLayout::EffectiveAnchoredPosition(*rt);
            rt->syncedLocalPosition_ = {out[i].localPosition.x, out[i].localPosition.y, t.localPosition().z};
            rt->synced_ = true;
            t.SetLocalPosition(rt->syncedLocalPosition_);
        }
    }
};

void UiLayout::LayoutCanvas(Canvas& root, Vec2 screenSize, std::vector<UiNode>& out, bool syncTransforms) {
    UiLayoutPass{out, syncTransforms, nullptr, out.size()}.Layout(root, screenSize);
}

void UiLayout::DrawnCanvases(const Runtime& runtime, std::vector<Canvas*>& out) {
    out.clear();
    runtime.Index<Canvas>().ForEach([&](Canvas& c) {
        // An object's first canvas speaks for it, and only a canvas with none above it is a root.
        const GameObject& o = c.gameObject();
        if (FirstCanvas(o) == &c && RootCanvasOf(o) == &c) out.push_back(&c);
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

const std::vector<UiNode>& UiLayout::LayoutAll(const Runtime& runtime, Vec2 screenSize, bool syncTransforms,
                                               UiLayoutMemo& memo) {
    DrawnCanvases(runtime, memo.canvases_);
    UiLayoutPass pass{memo.nodes_, syncTransforms, &memo};
    for (Canvas* c : memo.canvases_) pass.Layout(*c, screenSize);
    memo.nodes_.resize(pass.count);
    memo.inputs_.resize(pass.count);
    memo.kept_.resize(pass.count);
    return memo.nodes_;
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
