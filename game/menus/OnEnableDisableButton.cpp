/*
 * Polls one integer preference on every Update and, while it reads 1, switches off the Button
 * found on the same object; other values, such as 0 or 2, leave the button as it is.
 */
#include "game/menus/OnEnableDisableButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/Describer.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"

namespace hh {

void OnEnableDisableButton::describe(Describer<OnEnableDisableButton>& d) {
    d.field("prefVariable", &OnEnableDisableButton::prefVariable);
}

void OnEnableDisableButton::Update() {
    if (PlayerPrefs::GetInt(prefVariable) != 1) return;
    Button* button = GetComponent<Button>();
    if (!button) {
        const std::string line = "OnEnableDisableButton on '" + gameObject().Path() + "' has no Button on its object";
        // Reached again on each Update while the preference is 1, so the once-only form keeps the
        // log from filling.
        Log::WarningOnce(line, line);
        return;
    }
    button->interactable = false;
}

}  // namespace hh
