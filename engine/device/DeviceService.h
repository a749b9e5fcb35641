#pragma once
// Keeps the device side of the frame in order: the window's screen-saver setting follows the screen's sleep
// timeout (also when the window appears after the game set it), and finished address openers are collected.
#include "engine/core/Service.h"

namespace hh {

class DeviceService : public Service {
  public:
    void Input(Runtime& runtime) override;
    void EndFrame(Runtime& runtime) override;
};

}  // namespace hh
