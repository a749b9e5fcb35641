#pragma once
// Runs a level scene ("Level1" .. "Level15"): puts the chosen truck into play, starts the level paused behind
// its objective dialog, runs the clock and the HUD, serves the HUD buttons (camera view, pause, restart, main
// menu, dialog buttons) and applies the completion and time-up outcomes by showing the results screen that
// waits, inactive, inside the scene.
//
// The truck's own route events (checkpoints, stars, the crane at the mid point, parking, crashes) live in
// TruckRouteEvents, which works on this manager through `instance`.
//
// The camera button: when the outside camera is the driving camera rig (DriveCamera, as in the generated
// levels) it steps the rig's views like the C key; with a follow camera (SmoothFollowCSharp) it steps that
// camera's three distance and height views.
//
// One outcome per run: the first of completion, time-up and crash stands. A later, different outcome (the
// clock running out behind the crash panel, a truck driven on into the bay after a crash) changes nothing,
// and the run-out clock is applied once, not again on every later frame.
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/level/OptionalObjects.h"

namespace hh {

template <class T>
class Describer;
class AudioSource;
class PlayerChaseCamera;
class Slider;
class Text;
class UiImage;

class LevelManager : public Component {
    HH_COMPONENT_AS(LevelManager, "FreeModeGameManager")
  public:
    // Follow-camera distance and height of the three views the camera button steps through.
    struct CameraView {
        float distance;
        float height;
    };
    static constexpr CameraView kViews[3] = {{6.0f, 3.5f}, {0.0f, 10.0f}, {9.0f, 4.0f}};

    Ref<GameObject> pauseMenu;
    Ref<GameObject> GameOverPanel;
    Ref<GameObject> OutSideCamera;
    Ref<UiImage> parkingimage;
    float mytime = 0.0f;  // seconds left on the clock
    float totalTime = 0.0f;
    int cameraPosition = 1;
    Ref<Text> timeRemaning;
    AudioClip click;
    Ref<GameObject> Loading;
    Ref<GameObject> Loader;  // the truck in play, taken from CarsList
    Ref<Slider> loadingbar;
    std::vector<Ref<GameObject>> CarsList;
    Ref<Text> scoreshow;    // the HUD's points
    Ref<Text> totalpoints;  // the HUD's points target
    int scoress = 0;        // the points target
    Ref<GameObject> controls;
    Ref<GameObject> objectivedialoge;
    Ref<GameObject> warningdialoge;
    int pointget = 0;       // points collected (stars and balls)
    bool modcheck = false;  // the clock runs: from the objective button on, but not while the crane loads
    Ref<GameObject> timebar;
    std::vector<Ref<GameObject>> checkpoints;
    Ref<GameObject> finishoint;  // the end point, shown once the last checkpoint is passed
    Ref<PlayerChaseCamera> smoothFollowScript;
    Ref<AudioSource> bgMusic;
    int activeCarNo = 0;

    // The manager of the running level, set when it is created.
    static inline Ref<LevelManager> instance;

    static void describe(Describer<LevelManager>& d);

    void Awake() override;
    void Start() override;
    void Update() override;

    // Buttons.
    void objectiveok();
    void warningok();
    void switchCameraFunction();
    void pauseFunction();
    void resumeFunction();
    void restart();
    void Menu();
    // Outcomes.
    void LevelComplete();
    void TimeOver();
    void SetBGSoundOff();
    void playClickSound();

    // The number N of a level scene's name "LevelN" (1..15, no leading zero); 0 for any other name.
    static int LevelNumberOf(std::string_view sceneName);

    // The time text: a space, the whole seconds left (cut toward zero) and " Sec".
    static std::string TimeText(float seconds);
    // The index of `CarsList` the selected vehicle index names; an index outside the list means vehicle 0,
    // with one logged line.
    int ResolveCarIndex(int selected) const;

    // The bay takes a truck that has collected the level's points target: `pointget` against `scoress`, the
    // two numbers the HUD shows side by side. Equal is enough.
    bool PointsRequirementMet() const { return pointget >= scoress; }

    // Whether the run already has its outcome, and which ("LevelComplete", "TimeUp", "Crash"); used by the
    // truck's crash handling so that one run ends one way.
    bool outcomeDecided() const { return !outcome_.empty(); }
    const std::string& outcome() const { return outcome_; }
    // Claims the outcome for this run; false when another outcome was decided earlier (the same one again
    // is allowed, and repeats its effects).
    bool DecideOutcome(const std::string& outcome);

  private:
    // Activates or hides a scene object the level relies on; a missing one is reported once and skipped.
    void Show(const Ref<GameObject>& object, bool on, const char* field);
    void ShowResults(const char* panel);
    void SetOwnAudioEnabled(bool on);
    void SetOwnAudioMuted(bool on);
    void Leave(const std::string& sceneName);

    // Writes the text for `value` into `t` unless it already shows what was last written for that value
    // (the HUD's numbers change a few times a second; formatting them every frame was most of our Update).
    template <class Format>
    static void ShowNumber(Text* t, long value, long& shownValue, std::string& shown, Format&& format);

    std::string outcome_;
    // What the points and time texts were last given, and for which value.
    long shownPoints_ = 0, shownSeconds_ = 0;
    std::string shownPointsText_, shownTimeText_;
    OptionalObjects switches_;  // the scene objects Show switches, and the unset ones already reported
};

}  // namespace hh
