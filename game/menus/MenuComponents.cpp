#include "game/menus/MenuComponents.h"

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "game/menus/AudioScript.h"
#include "game/menus/CarSelectionScript.h"
#include "game/menus/Levelselection.h"
#include "game/menus/LevelselectionScore.h"
#include "game/menus/MainMenu.h"
#include "game/menus/MainMenuScript.h"
#include "game/menus/ModeSelection.h"
#include "game/menus/OnEnableDisableButton.h"
#include "game/menus/OnEnableDisableDialogues.h"
#include "game/menus/OnEnableDisableEventHandler.h"
#include "game/menus/RotatreCirclealongz.h"
#include "game/menus/ScrollRectSnap.h"
#include "game/menus/VehicleSelection.h"

namespace hh {

void RegisterMenuComponents(ComponentRegistry& registry) {
    registry.Add<MainMenu>()
        .Add<MainMenuScript>()
        .Add<ModeSelection>()
        .Add<Levelselection>()
        .Add<LevelselectionScore>()
        .Add<VehicleSelection>()
        .Add<CarSelectionScript>()
        .Add<ScrollRectSnap>()
        .Add<OnEnableDisableButton>()
        .Add<OnEnableDisableDialogues>()
        .Add<OnEnableDisableEventHandler>()
        .Add<AudioScript>()
        .Add<RotatreCirclealongz>();
}

namespace menus {

void ReportMissing(const Component& owner, const char* field) {
    const std::string where = owner.attached() ? owner.gameObject().Path() : std::string("(detached)");
    const std::string line =
        std::string(owner.TypeName()) + " on '" + where + "': " + field + " is not set (or is gone); skipped";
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
    const bool wasShown = overlay && overlay->activeSelf();
    RoutineId id = LoadingPatterns::StartTweenedSwitch(owner, loading, bar, target, timeToLoad, motion);
    if (overlay && !wasShown) overlay->SetActive(false);
    return id;
}

}  // namespace menus

}  // namespace hh
