/*
 * Runs three loading screens, each split into a Start function and a coroutine. The Start function
 * does the immediate work, showing the panel and warning about missing pieces, and the coroutine
 * does what must wait for later frames. Object references are looked up again after each wait, so
 * a piece that has gone skips its own step only.
 */
#include "game/flow/LoadingPatterns.h"

#include <cmath>
#include <exception>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TweenService.h"

namespace hh {

namespace {
// The runtime's scaled waits compare with the same slack, so this wait ends in the frame a wait() would.
constexpr double kWaitSlack = 1e-6;
}  // namespace

float LoadingPatterns::ProgressBar::ValueFor(float progress) const {
    // On the level selection bar, progress 0.33 gives 36.96, which is cut to 36.
    const float v = progress * factor;
    return wholeNumbers ? std::trunc(v) : v;
}

bool LoadingPatterns::Have(const Component& caller, bool present, const char* piece) {
    // A detached caller has no object to ask for a path, so that case is handled first.
    if (!present) {
        const std::string where = caller.attached() ? caller.gameObject().Path() : std::string("(detached)");
        Log::Warning(std::string(caller.TypeName()) + " on '" + where + "': no " + piece +
                     " set for its loading screen; going on without it");
    }
    return present;
}

// ============================================================================================ progress load

RoutineId LoadingPatterns::StartProgressLoad(Component& caller, Ref<GameObject> loadingPanel, Ref<Slider> bar,
                                             const std::string& sceneName, ProgressBar scale) {
    if (Have(caller, static_cast<bool>(loadingPanel), "loading panel")) loadingPanel->SetActive(true);
    Have(caller, static_cast<bool>(bar), "loading bar");
    return caller.StartRoutine(ProgressLoad(std::move(bar), sceneName, scale));
}

// The scene name is taken by value because the coroutine keeps its own copy; a reference to a
// caller's temporary string would dangle after the first wait.
Routine LoadingPatterns::ProgressLoad(Ref<Slider> bar, std::string sceneName, ProgressBar scale) {
    std::shared_ptr<AsyncOperation> load = SceneManager::LoadSceneAsync(sceneName);
    load->allowSceneActivation = true;
    while (!load->isDone()) {
        if (Slider* slider = bar.get()) slider->SetValue(scale.ValueFor(load->progress()));
        co_await nextFrame();
    }
}

// ============================================================================================ tweened switch

RoutineId LoadingPatterns::StartTweenedSwitch(Component& caller, Ref<GameObject> loadingPanel,
                                              Ref<Slider> bar, Ref<GameObject> target, float timeToLoad,
                                              BarMotion motion) {
    if (Have(caller, static_cast<bool>(loadingPanel), "loading panel")) loadingPanel->SetActive(true);
    // The tween gets the same timeToLoad as the wait in the routine, so the bar fills over the
    // time the panel is up.
    if (Have(caller, static_cast<bool>(bar), "loading bar")) {
        if (motion == BarMotion::ResetToZero)
            bar->SetValue(0.0f);
        else
            TweenSliderValue(*bar, bar->maxValue, timeToLoad, /*snapping=*/true);
    }
    Have(caller, static_cast<bool>(target), "target panel");
    return caller.StartRoutine(TweenedSwitch(Ref<GameObject>(&caller.gameObject()), std::move(loadingPanel),
                                             std::move(target), timeToLoad));
}

Routine LoadingPatterns::TweenedSwitch(Ref<GameObject> self, Ref<GameObject> loadingPanel,
                                       Ref<GameObject> target, float timeToLoad) {
    // The three objects are looked up only after this wait, since they may be gone by then.
    co_await wait(timeToLoad);
    if (GameObject* t = target.get()) t->SetActive(true);
    // Deactivating our own object ends this routine once it next waits; there is no next wait.
    if (GameObject* s = self.get()) s->SetActive(false);
    if (GameObject* p = loadingPanel.get()) p->SetActive(false);
}

// ============================================================================================ frame-stepped
// switch

RoutineId LoadingPatterns::StartFrameSteppedSwitch(Component& caller, bool& check,
                                                   Ref<GameObject> loadingPanel, Ref<Slider> bar,
                                                   float waitSeconds, std::function<void()> swapPanels) {
    if (Have(caller, static_cast<bool>(loadingPanel), "loading panel")) loadingPanel->SetActive(true);
    Have(caller, static_cast<bool>(bar), "loading bar");
    // The routine tests this flag before its first wait, so it has to be set before the routine
    // starts.
    check = true;
    return caller.StartRoutine(FrameSteppedSwitch(check, std::move(loadingPanel), std::move(bar), waitSeconds,
                                                  std::move(swapPanels)));
}

// `check` belongs to the routine's own component, which outlives the routine.
Routine LoadingPatterns::FrameSteppedSwitch(bool& check, Ref<GameObject> loadingPanel, Ref<Slider> bar,
                                            float waitSeconds, std::function<void()> swapPanels) {
    // The end is a fixed point in game time: started at 10 s with a wait of 1.5, the switch is due
    // at 11.5 s.
    const double due = Time::SinceStart() + waitSeconds;
    // The frame the switch starts in counts, as the screen's own per-frame step would.
    for (;;) {
        // The step is per frame, not per second: 1.5 s adds about 90 at 60 frames per second but
        // about 45 at 30.
        if (check)
            if (Slider* slider = bar.get()) slider->SetValue(slider->value() + 1.0f);
        co_await nextFrame();
        // The slack absorbs rounding, so a clock at 11.4999999 already counts as 11.5. As the test
        // follows the frame wait, even a wait of 0 takes one frame.
        if (Time::SinceStart() + kWaitSlack >= due) break;
    }
    // Calling an empty std::function throws, so a switch with nothing to swap skips the call and
    // logs no error.
    if (swapPanels) {
        // A panel reference gone stale costs its line, not the rest of the switch.
        try {
            // If this throws halfway, the panel changes already made remain, and the bar, flag and
            // panel are still reset below.
            swapPanels();
        } catch (const std::exception& e) {
            Log::Error(std::string("Loading screen: swapping the panels failed: ") + e.what());
        }
    }
    // Puts the bar back so the next run of this screen starts from empty.
    if (Slider* slider = bar.get()) slider->SetValue(0.0f);
    check = false;
    if (GameObject* p = loadingPanel.get()) p->SetActive(false);
}

}  // namespace hh
