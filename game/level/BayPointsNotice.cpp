/*
 * Works out afresh each frame whether the points notice applies, then brings the panel's text and
 * visibility into line with the level manager's state.
 */
#include "game/level/BayPointsNotice.h"

#include <string>

#include "engine/data/Describer.h"
#include "engine/ui/Text.h"
#include "game/level/LevelManager.h"

namespace hh {

void BayPointsNotice::describe(Describer<BayPointsNotice>& d) {
    d.field("notice", &BayPointsNotice::notice).field("noticeText", &BayPointsNotice::noticeText);
}

std::string BayPointsNotice::Line(int points, int target) {
    return "NEED " + std::to_string(target) + " POINTS TO PARK  -  " + std::to_string(points) + " / " +
           std::to_string(target);
}

void BayPointsNotice::Update() {
    GameObject* panel = notice.get();
    if (!panel) return;
    LevelManager* m = LevelManager::instance.get();
    // With no manager or no bay object this is false, so the panel is hidden.
    const bool shortOfPoints = m && m->finishoint && m->finishoint->activeInHierarchy() &&
                               !m->outcomeDecided() && !m->PointsRequirementMet();
    if (shortOfPoints)
        if (Text* t = noticeText.get()) t->text = Line(m->pointget, m->scoress);
    // Runs after the text is written, so the panel never appears with an old count.
    if (panel->activeSelf() != shortOfPoints) panel->SetActive(shortOfPoints);
}

}  // namespace hh
