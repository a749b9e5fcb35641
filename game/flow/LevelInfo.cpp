/*
 * Lists the LevelInfo members under their data names, which repeat the members' mixed spelling
 * exactly, such as levelno beside EndPoint.
 */
#include "game/flow/LevelInfo.h"

#include "engine/data/Describer.h"

namespace hh {

void LevelInfo::describe(Describer<LevelInfo>& d) {
    d.field("levelno", &LevelInfo::levelno)
        .field("startPoint", &LevelInfo::startPoint)
        .field("checkPoints", &LevelInfo::checkPoints)
        .field("EndPoint", &LevelInfo::EndPoint)
        .field("levelTime", &LevelInfo::levelTime)
        .field("levelscore", &LevelInfo::levelscore);
}

}  // namespace hh
