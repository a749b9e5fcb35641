/*
 * Turns the stored level number into one active root object at Start. Scene name, index range and
 * empty entry are checked in that order, before anything in the scene is changed.
 */
#include "game/flow/LevelRootSelector.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/data/Describer.h"
#include "engine/prefs/PlayerPrefs.h"

namespace hh {

void LevelRootSelector::Start() {
    const std::string scene = SceneManager::ActiveSceneName();
    if (scene.find("Garage") != std::string::npos || scene.find("Menu") != std::string::npos) return;
    const int levelId = PlayerPrefs::GetInt("LevelID");
    const std::string where = std::string(kTypeName) + " on '" + gameObject().Path() + "'";
    // Levels count from 0 here: with three entries, 0 to 2 pass and 3 is reported.
    if (levelId < 0 || levelId >= static_cast<int>(Levels.size())) {
        Log::Error(where + ": \"LevelID\" " + std::to_string(levelId) + " is outside its " +
                   std::to_string(Levels.size()) + " levels; no level activated");
        return;
    }
    GameObject* level = Levels[static_cast<size_t>(levelId)].get();
    if (!level) {
        Log::Error(where + ": level " + std::to_string(levelId) + " is not set; no level activated");
        return;
    }
    // Only the chosen entry is touched; the others stay as the scene set them.
    level->SetActive(true);
    level->transform().SetParent(nullptr);
}

void LevelRootSelector::describe(Describer<LevelRootSelector>& d) {
    d.field("Levels", &LevelRootSelector::Levels);
}

}  // namespace hh
