#pragma once
// The splash screen: asks the ads manager to get a rewarded video and an interstitial ready, keeps the screen
// awake, and 3.5 s of game time later lets "Main Menu" replace it. The menu is built in the background (no
// bar) while the splash shows, held back until then, so that only its activation is left when the time is up.
// It never touches the time scale. If "Main Menu" cannot be loaded, the splash stays. Without an ads manager
// (a scene started on its own) it goes on without ads.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace hh {

template <class T>
class Describer;
class AsyncOperation;

class SplashController : public Component {
    HH_COMPONENT(SplashController)
  public:
    static constexpr float kSplashSeconds = 3.5f;
    static constexpr const char* kNextScene = "Main Menu";
    // Frames the splash shows before the menu starts building behind it: its first pictures (and the
    // renderer's measurement and warm-up) go first.
    static constexpr int kPrepareAfterFrames = 8;

    void Start() override;
    void OnDestroy() override;
    // Lets the menu replace the splash: the one built behind it, else a new background load.
    void LoadSplash();

    static void describe(Describer<SplashController>& d);

  private:
    Routine LoadSplashLater();
    Routine PrepareNextScene();

    std::shared_ptr<AsyncOperation> prepared_;  // the menu building behind the splash, not yet let in
};

}  // namespace hh
