#pragma once
// Registers the menu components for scene files: MainMenuButtons, MainMenuScreen, ModeSelectScreen,
// LevelSelectScreen, ScoreLevelSelectScreen, GarageScreen, CarSelectScreen, ScrollListMagnifier,
// PrefLockedButton, PrefHiddenDialogue, ShowHideActions, UiSoundPlayer, LoadingRingSpinner.
//
// Also the screens' one way of switching the objects the scene gave them: a reference the scene left empty
// (or whose object is gone) costs one warning naming the screen and the field, and the screen goes on with
// the rest of its step.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/flow/LoadingPatterns.h"

namespace hh {

class Component;
class ComponentRegistry;
class Slider;

void RegisterMenuComponents(ComponentRegistry& registry);

namespace menus {

// Sets the object's active flag; false (after the warning) when `object` is empty.
bool SetActive(const Component& owner, const Ref<GameObject>& object, const char* field, bool active);
// Money as every screen shows it: the number followed by "$" ("1500$").
std::string MoneyText(int amount);
// The unlock dialogs' question: "Buy this truck for 1500$? You have 2000$."
std::string UnlockQuestion(int price, int banked);
// The warning for a missing reference, once per screen object and field.
void ReportMissing(const Component& owner, const char* field);
// The tweened panel switch for screens whose caller shows the loading overlay itself when it wants one: the
// overlay keeps the state it had (the switch still hides it at its end).
RoutineId StartSwitchWithoutOverlay(
    Component& owner, const Ref<GameObject>& loading, const Ref<Slider>& bar, const Ref<GameObject>& target,
    float timeToLoad, LoadingPatterns::BarMotion motion = LoadingPatterns::BarMotion::TweenToMaximum);

}  // namespace menus

}  // namespace hh
