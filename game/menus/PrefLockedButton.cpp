/*
 * Tests the preference on every Update and, when it is 1, looks up the Button on its own object
 * and clears the interactable flag.
 */
#include "game/menus/PrefLockedButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/Describer.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"

namespace hh {

void PrefLockedButton::describe(Describer<PrefLockedButton>& d) {
    d.field("prefVariable", &PrefLockedButton::prefVariable);
}

void PrefLockedButton::Update() {
    if (PlayerPrefs::GetInt(prefVariable) != 1) return;
    Button* button = GetComponent<Button>();
    if (!button) {
        const std::string line =
            std::string(kTypeName) + " on '" + gameObject().Path() + "' has no Button on its object";
        // The object's path is part of the key, so objects at different paths each get their own
        // warning.
        Log::WarningOnce(line, line);
        return;
    }
    button->interactable = false;
}

}  // namespace hh
