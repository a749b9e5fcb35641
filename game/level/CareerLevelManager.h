#pragma once
// Runs the career scene, "Game Play": one harbour world holding every career level at once (one set of the
// garage's trucks, one spawn object per level, one LevelInfo per level with its clock and points target, each
// level's end point group with its intro object). When the scene starts it takes the chosen truck ("Vehicle",
// 1-based, in the garage's order) and level ("Level"), puts the truck at the level's spawn point, switches on
// the level's end point group and starts the clock. During play it shows the time left and the points, and
// serves the HUD: camera views, pause and resume, reset the truck, skip the intro, skip the level (behind a
// question), the controls toggle, restart and the main menu (both behind the loading panel). Its outcomes go
// to the "Game Over" scene, which shows the results.
//
// Choices of ours:
// - A "Vehicle" or "Level" the scene has no truck or level for is said in one line and the first one is
//   used; "Level" is then stored as 1, so the results screen's RESTART and NEXT follow the level played.
// - "Career" = 1 is stored when the scene starts (the free-mode levels store 0): the "Game Over" scene is
//   also reached from crash zones of the free-mode levels, and its RESTART and NEXT come back here only
//   after a career level.
// - Skipping a level stores "Earning" 0 and "Time" 0 with "LevelSkipped": the results screen banks
//   "Earning", and a skip must not bank the previous level's earning a second time.
// - One outcome per level: LevelComplete counts only while the clock runs and nothing else has ended the
//   level; the run-out clock ends it once.
// - The controls toggle ("Control": 0 on, 1 off) is the same scheme as the settings panel's: on, the
//   on-screen pedals and steering buttons (`buttoncontrols`); off, steering by pointer drag or the gamepad's
//   stick, with `tiltcontrols` (its hint) shown instead.
// - The follow camera's two outside views come from `cameraViews` (the scene sets them for the size of its
//   trucks); the step itself is 1 -> 2 -> 3 (the cab camera, the truck's first child) -> 1.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/flow/LevelInfo.h"
#include "game/level/OptionalObjects.h"

namespace hh {

template <class T>
class Describer;
class PlayerChaseCamera;
class Text;
class Toggle;

class CareerLevelManager : public Component {
    HH_COMPONENT_AS(CareerLevelManager, "HudCameraScript")
  public:
    static constexpr float kLeaveDelay = 2.0f;  // seconds behind the loading panel before restart and menu
    static constexpr float kResetLift = 3.0f;   // metres the reset lifts the truck
    static constexpr int kCompletionEarning = 150;

    struct CameraView {
        float distance = 0.0f;
        float height = 0.0f;
        static void describe(Describer<CameraView>& d);
    };

    Ref<GameObject> pauseMenu;
    Ref<GameObject> OutSideCamera;  // carries the follow camera
    Ref<GameObject> target;         // the truck in play, set at start
    Ref<Toggle> settingtoggle;      // the controls toggle
    bool isPause = false;
    int cameraPosition = 1;  // the next view to apply, 1..3
    float mytime = 0.0f;     // seconds left on the clock
    Ref<Text> timeRemaning;
    AudioClip click;
    Ref<GameObject> Loading;
    std::vector<Ref<GameObject>> Spawnpoints;  // filled at start from loaderspawnobj's children
    Ref<GameObject> loaderspawnobj;            // its children: one spawn object per level, in level order
    Ref<GameObject> Loader;                    // the truck in play
    std::vector<Ref<GameObject>> BicycleList;  // the trucks, in the order of "Vehicle" (entry 0 is vehicle 1)
    int levelpref = 0;                         // the level played
    Ref<PlayerChaseCamera> smoothFollowScript;
    Ref<GameObject> skipintrobtn;
    std::vector<LevelInfo> levels;   // entry 0 is level 1
    Ref<Text> scoreshow;             // the points
    int scoress = 0;                 // the level's points target
    Ref<Text> totalpoints;           // the points target
    Ref<GameObject> buttoncontrols;  // the on-screen pedals and steering buttons
    Ref<GameObject> tiltcontrols;    // the hint shown when steering by drag or stick
    Ref<GameObject> skipquestion;    // "Skip this level?"
    std::vector<CameraView> cameraViews = {{3.0f, 1.5f}, {3.36f, 4.75f}};

    // The career manager that is running, set when it is created.
    static inline Ref<CareerLevelManager> instance;

    static void describe(Describer<CareerLevelManager>& d);

    void Awake() override;
    void Start() override;
    void Update() override;

    // Buttons.
    void switchCameraFunction();
    void ResetCar1();
    void PauseButton();
    void pauseFunction();
    void resumeFunction();
    void objectiveokbutton();
    void skipintro();
    void skipLevelButtonClick();
    void skipLevelyesButton();
    void skipLevelNoButton();
    void restart();
    void Menu();
    void SettingTootgle();
    void playClickSound();
    // Outcomes.
    void LevelComplete();
    void TimeOver();

    // The level clock: the time text for `seconds` left ("59Sec" under a minute, "2:05" from one on).
    static std::string ClockText(float seconds);
    // The clock's step for one frame (TimeCalcultion): the time-up outcome once it has run out.
    void TimeCalcultion();

    // The current level's end point, or nothing.
    GameObject* CurrentEndPoint() const;
    bool outcomeDecided() const { return !outcome_.empty(); }
    const std::string& outcome() const { return outcome_; }

    // "Vehicle" and "Level" checked against the scene: the 1-based number to use.
    int ResolveVehicle(int stored) const;
    int ResolveLevel(int stored) const;

  private:
    void Show(const Ref<GameObject>& object, bool on, const char* field);
    void ApplyControls();
    void Leave(const std::string& sceneName);
    Routine LeaveLater(std::string sceneName);
    bool Decide(const char* outcome);

    std::string outcome_;
    OptionalObjects switches_;  // the scene objects Show switches, and the unset ones already reported
    bool leaving_ = false;
};

}  // namespace hh
