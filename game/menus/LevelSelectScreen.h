#pragma once
// The level selection screen: one button per level (each button's first child is its lock icon), levels
// unlocked in order up to "UnlockedLevel", the chosen level stored under "Level" and its scene loaded behind
// a bar. This variant clicks through the shared sound player, shows progress x 112 on its bar and goes back
// to a configurable panel behind a tweened bar. ScoreLevelSelectScreen shares the core through the statics
// below.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace hh {

template <class T>
class Describer;
class Button;
class Slider;

class LevelSelectScreen : public Component {
    HH_COMPONENT_AS(LevelSelectScreen, "Levelselection")
  public:
    // Levels are 1 to this; level N is played in the scene "Level" + N.
    static constexpr int kLastLevel = 15;

    std::vector<Ref<Button>> levelButton;
    Ref<Slider> loadingbar;
    Ref<GameObject> loading;
    int levelNum = 1;
    Ref<GameObject> lockLevelPanel;
    Ref<GameObject> previousPanel;
    float timeToLoad = 1.0f;
    // The scene that plays the chosen level: "" for the level's own scene ("Level" + the number); the career
    // grid names "Game Play", which holds every level and plays the one stored in "Level".
    std::string levelScene;

    void OnEnable() override;

    void LoadLevel(std::string levelName);
    void Selectlevel();
    void NextButtonFunction();
    void OkButtonClick();
    void BackButton();
    void Unlocklevelbutton();
    void OpenURL(std::string url);
    void DoLoadingAnimation(GameObject* objectToActivate);

    int unlockedLevel() const { return unlockLevelNum; }

    // ---- shared with ScoreLevelSelectScreen
    // First display: "UnlockedLevel" 0 (or below, logged) becomes 1 and "1" becomes "1 0". Returns
    // "UnlockedLevel".
    static int ReadUnlockedLevel();
    // "UnlockedLevel" + 1 (kept at the top of the int range) and "unlockleveladd" = 1. Returns the new value.
    static int RaiseUnlockedLevel();
    // Hides the lock icons (first children) of the first `num` buttons.
    static void unlockLevels(const Component& owner, const std::vector<Ref<Button>>& buttons, int num);
    // A level button's argument as a decimal number (surrounding blanks allowed); nullopt when it is not one.
    static std::optional<int> ParseLevelNumber(std::string_view text);
    // Starts loading "Level" + level (or `scene` when it is not empty) behind the bar (progress x factor); a
    // level outside 1..kLastLevel logs one line and loads nothing. True when the load started.
    static bool StartLevelLoad(Component& owner, int level, const Ref<GameObject>& loading,
                               const Ref<Slider>& bar, bool levelSelectionBar, const std::string& scene = "");

    static void describe(Describer<LevelSelectScreen>& d);

  private:
    void Wait();
    void Click();

    int unlockLevelNum = 0;
};

}  // namespace hh
