/*
 * Ties field names to members for the layout types and adds the UI component types to the
 * registry.
 */
#include "engine/ui/UiComponents.h"

#include "engine/data/ComponentRegistry.h"
#include "engine/ui/BackKeyHandler.h"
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

void Canvas::describe(Describer<Canvas>& d) {
    d.field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .field("scaleWithScreenSize", &Canvas::scaleWithScreenSize)
        .field("scaleFactor", &Canvas::scaleFactor)
        .field("sortingOrder", &Canvas::sortingOrder)
        .field("worldScale", &Canvas::worldScale);
}

// Only the layout's inputs are described. The synced position that a synced layout pass keeps on
// the component is left out, because that pass works it out anew.
void RectTransform::describe(Describer<RectTransform>& d) {
    d.field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("sizeDelta", &RectTransform::sizeDelta);
}

void RectMask2D::describe(Describer<RectMask2D>&) {}

// The calls are chained, each Add working on what the last one returned. UiImage is listed by its
// C++ type, though its class gives it the scene name "Image", so data must use that name.
void RegisterUiComponents(ComponentRegistry& registry) {
    registry.Add<BackKeyHandler>()
        .Add<Canvas>()
        .Add<RectTransform>()
        .Add<RectMask2D>()
        .Add<UiImage>()
        .Add<Text>()
        .Add<Button>()
        .Add<Slider>()
        .Add<Toggle>()
        .Add<ScrollRect>()
        .Add<EventTrigger>()
        .Add<OnScreenDriveButton>();
}

}  // namespace hh
