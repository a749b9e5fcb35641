#pragma once
// The loading screens of the game, written once for every screen. A screen keeps its own fields (its loading
// panel, its bar, its `timeToLoad` or fixed wait, its `check` flag) and hands them in; the waits and the
// per-frame steps run as routines on the screen's own component, so they count game time and end for good
// when the screen's object is deactivated or removed, as every wait of the game does.
//
// Missing pieces (a panel or bar the scene did not set) cost one warning naming the screen and the piece;
// the rest of the pattern still runs, so a scene with a forgotten bar still changes scene.
//
// ---- 1. Progress load: change scene behind a bar that follows the background load.
//
//      void ResultsScreen::mainMenu() {
//          LoadingPatterns::StartProgressLoad(*this, loadingPanel, loadingSlider, "Main Menu");
//      }
//      // the level selection screens show progress x 112, cut to a whole number:
//      LoadingPatterns::StartProgressLoad(*this, loading, bar, "Level" + std::to_string(level),
//                                         LoadingPatterns::kLevelSelectionBar);
//
//    Activates the panel; a routine on the caller starts the background load of the scene (activation allowed
//    as soon as it is ready) and, every frame until the load is done, sets the bar to progress (0..1) x 100.
//    The bar's maximum is the scene's business. It advances once per frame, not by time, so it also runs at
//    time scale 0; there is no minimum display time. When the load is done the new scene replaces the current
//    one (and the screen with it). A scene that cannot be loaded leaves the panel up; the load logs why.
//
// ---- 2. Tweened panel switch: a pretend loading between two panels of one scene.
//
//      void MainMenuScreen::Play() {
//          LoadingPatterns::StartTweenedSwitch(*this, loadingPanel, loadingSlider, modePanel, timeToLoad);
//      }
//      // the car selection screen drops the bar to 0 instead of tweening it:
//      LoadingPatterns::StartTweenedSwitch(*this, loading, bar, levelPanel, timeToLoad,
//                                          LoadingPatterns::BarMotion::ResetToZero);
//
//    Activates the panel; tweens the bar from its current value to its maximum over `timeToLoad` seconds of
//    game time, whole values only; waits `timeToLoad` seconds of game time; then activates `target`,
//    deactivates the caller's own object and deactivates the panel, in that order. At time scale 0 the bar
//    and the wait stand still (screens that must move on set the time scale to 1 first).
//
// ---- 3. Frame-stepped panel switch: the same with a bar that rises by 1 every frame.
//
//      void ModeSelectScreen::modetime() {
//          LoadingPatterns::StartFrameSteppedSwitch(*this, check, loader, vsp, 1.5f, [this] {
//              modePanel->SetActive(false);
//              levelPanel->SetActive(true);
//          });
//      }
//
//    Activates the panel and sets the screen's `check` flag; while `check` is set, every frame adds 1 to the
//    bar (up to its maximum); once `waitSeconds` of game time have passed, calls `swapPanels`, sets the bar
//    to 0, clears `check` and hides the panel. The bar rises every frame also at time scale 0, while the wait
//    stands still. `check` must be a field of the caller (the routine holds a reference to it). Clearing
//    `check` early stops the bar, not the switch.
//
// Each Start function returns the id of the routine that finishes the pattern (0 when it could not start:
// the caller's object is inactive, which the runtime logs). Main thread only.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace hh {

class Slider;

class LoadingPatterns {
  public:
    // How the progress load turns progress (0..1) into a bar value.
    struct ProgressBar {
        float factor = 100.0f;
        bool wholeNumbers = false;  // cut toward zero
        float ValueFor(float progress) const;
    };
    static constexpr ProgressBar kPercentBar{100.0f, false};
    static constexpr ProgressBar kLevelSelectionBar{112.0f, true};

    enum class BarMotion { TweenToMaximum, ResetToZero };

    static RoutineId StartProgressLoad(Component& caller, Ref<GameObject> loadingPanel, Ref<Slider> bar,
                                       const std::string& sceneName, ProgressBar scale = kPercentBar);

    static RoutineId StartTweenedSwitch(Component& caller, Ref<GameObject> loadingPanel, Ref<Slider> bar,
                                        Ref<GameObject> target, float timeToLoad,
                                        BarMotion motion = BarMotion::TweenToMaximum);

    static RoutineId StartFrameSteppedSwitch(Component& caller, bool& check, Ref<GameObject> loadingPanel,
                                             Ref<Slider> bar, float waitSeconds,
                                             std::function<void()> swapPanels);

  private:
    static Routine ProgressLoad(Ref<Slider> bar, std::string sceneName, ProgressBar scale);
    static Routine TweenedSwitch(Ref<GameObject> self, Ref<GameObject> loadingPanel, Ref<GameObject> target,
                                 float timeToLoad);
    static Routine FrameSteppedSwitch(bool& check, Ref<GameObject> loadingPanel, Ref<Slider> bar,
                                      float waitSeconds, std::function<void()> swapPanels);
    // One warning naming the screen and the missing piece; false when `present` is false.
    static bool Have(const Component& caller, bool present, const char* piece);
};

}  // namespace hh
