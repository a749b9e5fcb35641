#pragma once
// Registers the UI's components for scene files: Canvas, RectTransform, RectMask2D, Image, Text, Button,
// Slider, Toggle, ScrollRect, EventTrigger, OnScreenDriveButton.
namespace hh {

class ComponentRegistry;

void RegisterUiComponents(ComponentRegistry& registry);

}  // namespace hh
