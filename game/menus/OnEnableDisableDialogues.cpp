/*
 * Checks an integer preference on every Update and deactivates its own object when the value is
 * exactly 1; other values change nothing.
 */
#include "game/menus/OnEnableDisableDialogues.h"

#include "engine/core/GameObject.h"
#include "engine/data/Describer.h"
#include "engine/prefs/PlayerPrefs.h"

namespace hh {

void OnEnableDisableDialogues::describe(Describer<OnEnableDisableDialogues>& d) {
    d.field("prefVariable", &OnEnableDisableDialogues::prefVariable);
}

void OnEnableDisableDialogues::Update() {
    if (PlayerPrefs::GetInt(prefVariable) == 1) gameObject().SetActive(false);
}

}  // namespace hh
