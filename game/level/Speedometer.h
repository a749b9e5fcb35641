#pragma once
// The HUD's speedometer: the followed truck's speed in km/h as a number and as an arc that fills toward
// `maxKmh`. In a level it shows only while the driving controls do (not behind the objective dialog, the
// pause menu or while the crane loads); elsewhere always. The truck is the one the driving camera follows,
// else the level's truck in play.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace hh {

template <class T>
class Describer;
class Text;
class UiImage;

class Speedometer : public Component {
    HH_COMPONENT(Speedometer)
  public:
    Ref<Text> speedText;
    Ref<UiImage> dial;
    Ref<GameObject> gauge;  // what is shown and hidden with the controls
    float maxKmh = 100.0f;  // a full dial
    float sweep = 0.5f;     // share of a circle the dial fills at maxKmh

    static void describe(Describer<Speedometer>& d);

    void LateUpdate() override;

    // The whole km/h shown for a speed (either direction).
    static int Shown(float kmh);
    int shownKmh() const { return shown_; }

  private:
    GameObject* Truck() const;

    int shown_ = -1;
};

}  // namespace hh
