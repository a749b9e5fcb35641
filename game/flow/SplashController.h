#pragma once
// The splash screen: asks the ads manager to get a rewarded video and an interstitial ready, keeps the screen
// awake, and 3.5 s of game time later starts loading "Main Menu" in the background (no bar); the menu
// replaces the splash once it is ready. It never touches the time scale. If "Main Menu" cannot be loaded, the
// splash stays. Without an ads manager (a scene started on its own) it goes on without ads.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace hh {

template <class T>
class Describer;

class SplashController : public Component {
    HH_COMPONENT(SplashController)
  public:
    static constexpr float kSplashSeconds = 3.5f;
    static constexpr const char* kNextScene = "Main Menu";

    void Start() override;
    void LoadSplash();

    static void describe(Describer<SplashController>& d);

  private:
    Routine LoadSplashLater();
};

}  // namespace hh
