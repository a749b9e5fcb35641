/*
 * Builds SDK screens out of engine widgets. RootCanvas gives the surviving root, Node and Fill
 * hang placed or stretched children under a parent, and Paint and Label put one graphic on an
 * object; MakeButton combines them. The returned pointers let callers adjust a widget further.
 */
#include "sdk/common/SdkUi.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace hh::sdkui {

GameObject* RootCanvas(Runtime& runtime, const std::string& name, int sortingOrder) {
    // A match needs the Canvas component as well as the name, and objects already being removed
    // are skipped. A canvas found here keeps its own order; sortingOrder is applied only to a new
    // one.
    for (GameObject* root : runtime.survivingScene().Roots())
        if (!root->IsRemoved() && root->name == name && root->GetComponent<Canvas>()) return root;
    GameObject* object = runtime.CreateObject(name);
    auto* canvas = object->AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    runtime.DontDestroyOnLoad(object);
    return object;
}

GameObject* Node(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 position, Vec2 size) {
    GameObject* object = parent.runtime()->CreateObject(name, &parent);
    auto* rect = object->AddComponent<RectTransform>();
    rect->SetAnchors(anchor, anchor);
    // Pivot equals anchor, so an anchor of {1, 0.5} puts the child's right edge on the parent's
    // right edge, centred vertically.
    rect->pivot = anchor;
    rect->anchoredPosition = position;
    rect->sizeDelta = size;
    return object;
}

GameObject* Fill(GameObject& parent, const std::string& name) {
    GameObject* object = parent.runtime()->CreateObject(name, &parent);
    object->AddComponent<RectTransform>()->Stretch();
    return object;
}

UiImage* Paint(GameObject& object, Color color, UiSprite sprite, float cornerRadius) {
    auto* image = object.AddComponent<UiImage>();
    image->color = color;
    image->sprite = sprite;
    image->cornerRadius = cornerRadius;
    return image;
}

Text* Label(GameObject& object, const std::string& text, float fontSize, Color color, TextAnchor alignment,
            bool bold) {
    auto* label = object.AddComponent<Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->color = color;
    label->alignment = alignment;
    label->bold = bold;
    label->shadow = false;
    return label;
}

Button* MakeButton(GameObject& parent, const std::string& name, const std::string& label, Vec2 anchor,
                   Vec2 position, Vec2 size, Color fill, Color ink, std::function<void()> onClick) {
    GameObject* object = Node(parent, name, anchor, position, size);
    Paint(*object, fill, UiSprite::RoundedRect, 10.0f);
    auto* button = object->AddComponent<Button>();
    // An empty function would throw when called, so it is not registered.
    if (onClick) button->clicked.AddListener(std::move(onClick));
    if (!label.empty()) Label(*Fill(*object, "Label"), label, 26.0f, ink, TextAnchor::MiddleCenter, true);
    return button;
}

}  // namespace hh::sdkui
