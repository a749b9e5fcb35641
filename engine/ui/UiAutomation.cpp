/*
 * Reads a widget tree's label text and clicks its buttons or toggles from code. A click is checked
 * from the outside in: the object must be active, must carry a known widget, and that widget must
 * accept the click. The first check that fails supplies the reason.
 */
#include "engine/ui/UiAutomation.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace hh {

std::optional<std::string> TextOf(const GameObject& object) {
    if (const Text* t = object.GetComponentInChildren<Text>(true)) return t->text;
    return std::nullopt;
}

namespace {

// Gives back false so a caller can record the reason and leave in one statement; a null `reason`
// is skipped.
bool Fail(std::string* reason, std::string text) {
    if (reason) *reason = std::move(text);
    return false;
}

template <class W>
bool Press(W& widget, const char* kind, const std::string& path, std::string* reason) {
    if (!widget.enabled()) return Fail(reason, "'" + path + "': its " + kind + " is disabled");
    if (!widget.interactable) return Fail(reason, "'" + path + "': its " + kind + " is not interactable");
    if (!widget.Click()) return Fail(reason, "'" + path + "': its " + kind + " did not take the click");
    return true;
}

}  // namespace

bool ClickObject(GameObject& object, std::string* reason) {
    const std::string path = object.Path();
    if (!object.activeInHierarchy()) return Fail(reason, "'" + path + "' is inactive");
    // Button is looked for first, so an object with both widgets gets only its Button pressed.
    if (Button* b = object.GetComponent<Button>()) return Press(*b, "Button", path, reason);
    if (Toggle* t = object.GetComponent<Toggle>()) return Press(*t, "Toggle", path, reason);
    return Fail(reason, "'" + path + "' has no Button");
}

}  // namespace hh
