/*
 * Holds the launch settings as process-wide statics. The initial values and those in Reset must
 * match, so that a reset equals a fresh start.
 */
#include "game/flow/LaunchOptions.h"

namespace hh {

std::string LaunchOptions::startScene;
std::string LaunchOptions::adsMode = "fill";
bool LaunchOptions::autopilot = false;
std::string LaunchOptions::contentDir;

bool LaunchOptions::SkipsStartUpFlow(const std::string& bootSceneName) {
    return !startScene.empty() && startScene != bootSceneName;
}

void LaunchOptions::Reset() {
    startScene.clear();
    adsMode = "fill";
    autopilot = false;
    contentDir.clear();
}

}  // namespace hh
