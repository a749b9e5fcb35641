#pragma once
// The Test Track's small HUD: the on-screen driving buttons (as the control scheme says), a pause button and
// a pause menu with RESUME, the settings and EXIT to the main menu behind a loading bar. The practice yard
// has no clock and no outcome; pausing only stops the world (time scale 0).
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace hh {

template <class T>
class Describer;
class Slider;

class PracticeHud : public Component {
    HH_COMPONENT(PracticeHud)
  public:
    Ref<GameObject> pauseMenu;
    Ref<GameObject> controls;  // the on-screen driving buttons
    Ref<GameObject> loading;
    Ref<Slider> loadingbar;

    static void describe(Describer<PracticeHud>& d);

    void Start() override;

    void Pause();
    void Resume();
    void Exit();
};

}  // namespace hh
