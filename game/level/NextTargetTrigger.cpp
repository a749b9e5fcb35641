#include "game/level/NextTargetTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/Describer.h"
#include "engine/prefs/PlayerPrefs.h"

namespace hh {

void NextTargetTrigger::describe(Describer<NextTargetTrigger>&) {}

void NextTargetTrigger::OnTriggerEnter(Collider&) {
    // Switched off, it hears nothing more: the other colliders of the same vehicle don't count it again.
    if (!gameObject().activeInHierarchy()) return;
    Log::Info("Trigger Entered");
    gameObject().SetActive(false);
    PlayerPrefs::SetInt("NextTarget", PlayerPrefs::GetInt("NextTarget") + 1);
}

}  // namespace hh
