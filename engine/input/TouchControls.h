#pragma once
// The on-screen driving buttons: the UI's buttons write whether they are held, the vehicle controller reads
// them (through DriveInput). Shared by the whole process, like the screen itself; an InputService releases
// them all when it is made and whenever a scene is loaded, since the buttons of an unloaded scene never
// report their release.
#include <cstddef>
#include <cstdint>

namespace hh {

enum class TouchControl : uint8_t { SteerLeft, SteerRight, Accelerate, Brake, Count };

class TouchControls {
  public:
    static void SetPressed(TouchControl control, bool pressed);
    static bool Pressed(TouchControl control);
    static void ReleaseAll();
};

}  // namespace hh
