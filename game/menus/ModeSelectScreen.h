#pragma once
// The mode selection screen: time mode or score mode, stored under "Mode", then after a 1.5-second loading
// pause the level selection screen of that mode; Back returns to the vehicle selection screen after the same
// pause. Each screen is a pair of objects (its panel and the object carrying its component).
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace hh {

template <class T>
class Describer;
class Slider;

class ModeSelectScreen : public Component {
    HH_COMPONENT_AS(ModeSelectScreen, "ModeSelection")
  public:
    static constexpr float kPauseSeconds = 1.5f;
    static constexpr int kTimeMode = 1;
    static constexpr int kScoreMode = 2;

    // Each screen as a panel and the object carrying its script:
    Ref<GameObject> vsp;   // vehicle selection panel
    Ref<GameObject> vss;   // vehicle selection script
    Ref<GameObject> lspt;  // level selection panel, time mode
    Ref<GameObject> lsst;  // level selection script, time mode
    Ref<GameObject> lsps;  // level selection panel, score mode
    Ref<GameObject> lsss;  // level selection script, score mode
    Ref<GameObject> lspc;  // level selection panel, career (the "Game Play" scene)
    Ref<GameObject> lssc;  // level selection script, career
    Ref<GameObject> msp;   // mode selection panel (this screen)
    Ref<GameObject> mss;   // mode selection script (this screen)
    Ref<GameObject> loading;
    Ref<Slider> loader;
    bool check = false;  // set while the loading bar rises
    AudioClip click;

    void modetime();
    void modeScore();
    // The career: the level grid that plays the levels in the one harbour of "Game Play" with the truck
    // chosen in the garage. "Mode" is left as it was (it tells time from score mode).
    void modeCareer();
    void Back();
    void playClickSound();

    static void describe(Describer<ModeSelectScreen>& d);

  private:
    // Hides this screen's pair and shows the given one after the pause.
    void SwitchTo(const Ref<GameObject>& panel, const char* panelField, const Ref<GameObject>& script,
                  const char* scriptField);
};

}  // namespace hh
