#pragma once
// The score mode's level selection screen: the same core as LevelSelectScreen (lock icons, "UnlockedLevel",
// "Level", the level's scene behind a bar), with its own click, the level number written to the log, progress
// x 100 on its bar, a 1-second Back pause with a bar rising every frame back to the mode selection, and lock
// icons refreshed at once by the unlock button.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace hh {

template <class T>
class Describer;
class Button;
class Slider;

class ScoreLevelSelectScreen : public Component {
    HH_COMPONENT_AS(ScoreLevelSelectScreen, "LevelselectionScore")
  public:
    static constexpr float kBackSeconds = 1.0f;

    std::vector<Ref<Button>> levelButton;
    Ref<Slider> loadingbar;
    Ref<GameObject> loading;
    int levelNum = 1;
    AudioClip click;
    Ref<GameObject> lockDialog;
    Ref<GameObject> levelSelectionPanel;
    Ref<GameObject> levelSelectionScript;
    Ref<GameObject> MSPanel;   // mode selection panel, shown by Back
    Ref<GameObject> MSScript;  // mode selection script, shown by Back
    bool check = false;        // set while the Back bar rises
    void OnEnable() override;

    void LoadLevel(std::string levelName);
    void selectlevel();
    void nextButtonFunction();
    void OkButtonClick();
    void BackButton();
    void unlocklevelbutton();
    void playClickSound();

    int unlockedLevel() const { return unlockLevelNum; }

    static void describe(Describer<ScoreLevelSelectScreen>& d);

  private:
    void Wait();

    int unlockLevelNum = 0;
};

}  // namespace hh
