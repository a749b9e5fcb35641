#pragma once
// What the scenario runner asks of the UI: read a label, press a button.
#include <optional>
#include <string>

namespace hh {

class GameObject;

// The text of the object's Text, or of the first Text among its children (depth first, inactive ones
// included); nullopt when there is none.
std::optional<std::string> TextOf(const GameObject& object);

// Clicks the object's Button (or flips its Toggle) as the pointer would. False, with the reason, when the
// object is inactive, has neither, or its widget is disabled or not interactable.
bool ClickObject(GameObject& object, std::string* reason = nullptr);

}  // namespace hh
