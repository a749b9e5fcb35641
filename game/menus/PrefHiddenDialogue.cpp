/*
 * Reads the preference on every Update, so a value of 1 stored while the dialogue is open closes
 * it too.
 */
#include "game/menus/PrefHiddenDialogue.h"

#include "engine/core/GameObject.h"
#include "engine/data/Describer.h"
#include "engine/prefs/PlayerPrefs.h"

namespace hh {

void PrefHiddenDialogue::describe(Describer<PrefHiddenDialogue>& d) {
    d.field("prefVariable", &PrefHiddenDialogue::prefVariable);
}

void PrefHiddenDialogue::Update() {
    if (PlayerPrefs::GetInt(prefVariable) == 1) gameObject().SetActive(false);
}

}  // namespace hh
