#pragma once
// The results screen after a level, shown either as the "Game Over" scene or inside a level scene, where it
// waits inactive until the level ends. When it starts it banks the level's earning into the total, shows the
// time left and the earning, plays and shows the outcome ("LevelComplete", "TimeUp" or "Crash"), unlocks the
// next level after completing the highest unlocked one, and offers the rating prompt on every third level
// while the player has not rated. Its buttons leave through an interstitial and a loading bar.
//
// Showing the prompt does not itself store "RateUs": the prompt comes back on every third completed level
// until the player chooses to rate (rateusnow), as the main menu's prompt does.
//
// A stored "Level" outside 1..15 names no level scene: Restart and Next then log a line and go to the main
// menu instead.
//
// The same results follow a free-mode level ("Level1".."Level15", one scene a level) and a career level (the
// "Game Play" scene, which holds them all): the level managers store "Career" when their level starts (1 in
// the career, 0 in free mode; absent reads as free mode), and Restart and Next load "Game Play" after a
// career level, "Level" + the number after a free-mode one.
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace hh {

template <class T>
class Describer;
class Slider;

class ResultsScreen : public Component {
    HH_COMPONENT_AS(ResultsScreen, "FinalGameOver")
  public:
    static constexpr int kFirstLevel = 1;
    static constexpr int kLastLevel = 15;
    static constexpr const char* kCareerKey = "Career";
    static constexpr const char* kCareerScene = "Game Play";

    Ref<GameObject> crash;
    Ref<GameObject> timeUp;
    Ref<GameObject> levelComplete;
    Ref<GameObject> loading;
    Ref<GameObject> earningTxt;       // carries the earning's text
    Ref<GameObject> totalEarningTxt;  // carries a text for the total; nothing writes it
    Ref<GameObject> timeTxt;          // carries the time left's text
    Ref<GameObject> dialog;           // the rating prompt
    AudioClip levelCompleteClip;
    AudioClip CrashClip;
    Ref<Slider> loadingbar;
    int totalEarning = 0;  // the total after banking
    Ref<GameObject> nextbtn;

    // The results screen that is up, set when it is created.
    static inline Ref<ResultsScreen> instance;

    void Restart();
    void mainMenu();
    void Next();
    void rateusnow();
    // The scene that plays `level`: "Game Play" after a career level, else "Level" + the number.
    static std::string SceneOfLevel(int level);
    void rateuslater();
    void playCompleteSound();
    void playCrashSound();

    void Awake() override;
    void Start() override;

    static void describe(Describer<ResultsScreen>& d);

  private:
    void PlayOnOwnSource(const AudioClip& clip, const char* which);
    void LoadWithBar(const std::string& sceneName);
    // The stored level when it names a level scene; otherwise logs why and sends the player to the menu.
    bool LevelInRange(int level, const char* button);
    static void AskForInterstitial();
};

}  // namespace hh
