#pragma once
// The harbour bonus on the main menu: every ten minutes of play the harbour master pays a bonus into the
// banked total. The wait is the stored countdown (`Timer`, "RemaningTime"), so it carries on across runs;
// `countdownText` shows what is left ("NEXT BONUS 9:59"), and once the countdown has run out the collect
// button shows instead. Collecting banks `bonus` and starts the next wait. A fresh player finds the first
// bonus ready.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace hh {

template <class T>
class Describer;
class StoredCountdown;
class Text;

class HarbourBonus : public Component {
    HH_COMPONENT(HarbourBonus)
  public:
    Ref<StoredCountdown> timer;
    Ref<Text> countdownText;
    Ref<GameObject> collectButton;
    Ref<Text> totalText;  // the banked total after collecting (optional)
    int bonus = 50;
    float interval = 600.0f;  // seconds between bonuses

    static void describe(Describer<HarbourBonus>& d);

    void Update() override;
    void Collect();

    // "NEXT BONUS 9:59" for 599.x seconds left.
    static std::string CountdownText(float seconds);
};

}  // namespace hh
