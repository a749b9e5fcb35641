#pragma once
// What the driver asks of the vehicle this frame, from every source at once: keyboard (arrows or WASD,
// Space brakes), gamepad (left stick steers, right trigger drives, left trigger brakes) and the on-screen
// buttons, or instead of those buttons (the other control scheme) dragging the pointer: sideways steers,
// up drives, down brakes, measured from where the drag began. Sources add up and the sums are clamped, so two
// sources pressing together never exceed full.
namespace hh {

class InputService;

struct DriveInput {
    float steer = 0.0f;     // -1 full left .. 1 full right
    float throttle = 0.0f;  // 0..1
    float brake = 0.0f;     // 0..1

    // Pixels of drag for full steering lock or full pedal.
    static constexpr float kDragForFull = 220.0f;

    // From the current runtime's input service (keyboard and gamepad read as idle without one).
    static DriveInput Read();
    static DriveInput Read(const InputService* input);

    // The control scheme's part: with pointer steering on, a drag of the pointer drives (the level hides the
    // on-screen buttons). Process-wide, like the buttons themselves.
    static void SetPointerSteering(bool on);
    static bool pointerSteering();
};

}  // namespace hh
