/*
 * Holds two things the menu screens share: the list that makes their components known to the
 * registry, and small helpers for text and for switching scene objects. The helpers keep no state
 * of their own; each works on the component, references or amounts passed in. SetActive falls back
 * on ReportMissing when a reference yields nothing, so a gap in the scene ends in a log line and a
 * false result instead of a null dereference.
 */
#include "game/menus/MenuComponents.h"

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "game/menus/CarSelectScreen.h"
#include "game/menus/GarageScreen.h"
#include "game/menus/HarbourBonus.h"
#include "game/menus/LevelSelectScreen.h"
#include "game/menus/LoadingRingSpinner.h"
#include "game/menus/MainMenuButtons.h"
#include "game/menus/MainMenuScreen.h"
#include "game/menus/ModeSelectScreen.h"
#include "game/menus/PrefHiddenDialogue.h"
#include "game/menus/PrefLockedButton.h"
#include "game/menus/ScoreLevelSelectScreen.h"
#include "game/menus/ScrollListMagnifier.h"
#include "game/menus/SettingsPanel.h"
#include "game/menus/ShowHideActions.h"
#include "game/menus/SpriteAspectFit.h"
#include "game/menus/StoredCountdown.h"
#include "game/menus/UiSoundPlayer.h"

namespace hh {

// A new menu component needs its include above and an entry in this chain.
void RegisterMenuComponents(ComponentRegistry& registry) {
    registry.Add<MainMenuButtons>()
        .Add<MainMenuScreen>()
        .Add<ModeSelectScreen>()
        .Add<LevelSelectScreen>()
        .Add<ScoreLevelSelectScreen>()
        .Add<GarageScreen>()
        .Add<CarSelectScreen>()
        .Add<ScrollListMagnifier>()
        .Add<PrefLockedButton>()
        .Add<PrefHiddenDialogue>()
        .Add<ShowHideActions>()
        .Add<UiSoundPlayer>()
        .Add<LoadingRingSpinner>()
        .Add<SettingsPanel>()
        .Add<StoredCountdown>()
        .Add<HarbourBonus>()
        .Add<SpriteAspectFit>()
        .Add<SpriteAspectFitWithMove>();
}

namespace menus {

std::string MoneyText(int amount) {
    return std::to_string(amount) + "$";
}

std::string UnlockQuestion(int price, int banked) {
    return "Buy this truck for " + MoneyText(price) + "? You have " + MoneyText(banked) + ".";
}

void ReportMissing(const Component& owner, const char* field) {
    const std::string where = owner.attached() ? owner.gameObject().Path() : std::string("(detached)");
    const std::string line =
        std::string(owner.TypeName()) + " on '" + where + "': " + field + " is not set (or is gone); skipped";
    // Type, path and field are all in the key, so two gaps on one object are logged separately,
    // while a repeat of the same gap is not.
    Log::WarningOnce(line, line);
}

bool SetActive(const Component& owner, const Ref<GameObject>& object, const char* field, bool active) {
    GameObject* o = object.get();
    if (!o) {
        ReportMissing(owner, field);
        return false;
    }
    o->SetActive(active);
    return true;
}

RoutineId StartSwitchWithoutOverlay(Component& owner, const Ref<GameObject>& loading, const Ref<Slider>& bar,
                                    const Ref<GameObject>& target, float timeToLoad,
                                    LoadingPatterns::BarMotion motion) {
    GameObject* overlay = loading.get();
    // Read before the switch starts, because starting it can turn the overlay on and the earlier
    // state would be lost.
    const bool wasShown = overlay && overlay->activeSelf();
    RoutineId id = LoadingPatterns::StartTweenedSwitch(owner, loading, bar, target, timeToLoad, motion);
    // Only an overlay that was hidden is hidden again; one the caller had already shown stays up
    // while the bar runs.
    if (overlay && !wasShown) overlay->SetActive(false);
    return id;
}

}  // namespace menus

}  // namespace hh
