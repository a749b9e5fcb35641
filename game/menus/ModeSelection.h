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

class ModeSelection : public Component {
    HH_COMPONENT(ModeSelection)
public:
    static constexpr float kPauseSeconds = 1.5f;
    static constexpr int kTimeMode = 1;
    static constexpr int kScoreMode = 2;

    Ref<GameObject> vsp;
    Ref<GameObject> vss;
    Ref<GameObject> lspt;
    Ref<GameObject> lsst;
    Ref<GameObject> lsps;
    Ref<GameObject> lsss;
    Ref<GameObject> msp;
    Ref<GameObject> mss;
    Ref<GameObject> loading;
    Ref<Slider> loader;
    bool check = false;
    AudioClip click;

    void modetime();
    void modeScore();
    void Back();
    void playClickSound();

    static void describe(Describer<ModeSelection>& d);

private:
    // Hides this screen's pair and shows the given one after the pause.
    void SwitchTo(const Ref<GameObject>& panel, const char* panelField, const Ref<GameObject>& script,
                  const char* scriptField);
};

}  // namespace hh
