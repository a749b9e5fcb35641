/*
 * Forwards two frame hooks to the static Screen and Application functions, keeping no state
 * itself.
 */
#include "engine/device/DeviceService.h"

#include "engine/device/Application.h"
#include "engine/device/Screen.h"

namespace hh {

void DeviceService::Input(Runtime&) {
    Screen::ApplySleepTimeout();
}

void DeviceService::EndFrame(Runtime&) {
    Application::ReapOpeners();
}

}  // namespace hh
