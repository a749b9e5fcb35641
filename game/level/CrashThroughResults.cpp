#include "game/level/CrashThroughResults.h"

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/level/LevelManager.h"

namespace hh::CrashThroughResults {

namespace {

// The object that ended its scene, and which scene that was: the object goes with its scene (and with its
// runtime), and a scene loaded again under the same name counts as another.
Ref<GameObject> endedBy;
uint64_t endedScene = 0;

}  // namespace

bool Ended() {
    return endedBy && endedScene == SceneManager::SceneActivations();
}

bool End(const Component& caller, std::string_view logLine, Load load) {
    if (Ended()) return false;
    if (LevelManager* manager = LevelManager::instance.get(); manager && !manager->DecideOutcome("Crash"))
        return false;
    endedBy = &caller.gameObject();
    endedScene = SceneManager::SceneActivations();
    Log::Info(logLine);
    PlayerPrefs::SetInt("Earning", 0);
    PlayerPrefs::SetInt("Time", 0);
    PlayerPrefs::SetString("GameOver", "Crash");
    if (load == Load::AtOnce)
        SceneManager::LoadScene("Game Over");
    else
        SceneManager::LoadSceneAsync("Game Over");
    return true;
}

}  // namespace hh::CrashThroughResults
