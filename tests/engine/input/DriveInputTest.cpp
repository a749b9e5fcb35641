/*
 * Checks how steering, throttle and brake are merged from keyboard, gamepad, touch buttons and
 * pointer drag. Keyboard, pad and mouse input is injected into an InputService and becomes
 * readable after a Runtime frame, while touch buttons live in static state that needs no service.
 * DriveInput::Read then gives one combined value per control. Touch buttons and the pointer
 * steering switch outlive a Runtime, so the tests clear them or rely on a new service to do it.
 */
#include "engine/input/DriveInput.h"

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/input/InputService.h"
#include "engine/input/TouchControls.h"

namespace hh {
namespace {

TEST(DriveInput, CombinesKeyboardGamepadAndTouchAndClamps) {
    struct Case {
        const char* what;
        std::vector<Key> keys;
        std::vector<TouchControl> touch;
        float stickX, rightTrigger, leftTrigger;
        DriveInput expected;
    };
    using T = TouchControl;
    // Sources are added first and clamped afterwards: Left with the stick at 1 gives -1 + 1 = 0,
    // and three throttle sources give 3, cut to 1. The partial trigger fits a linear rescale past
    // a dead zone of 0.15: (0.575 - 0.15) / 0.85 = 0.5.
    const Case cases[] = {
        {"idle", {}, {}, 0, 0, 0, {0, 0, 0}},
        {"arrows", {Key::Up, Key::Left}, {}, 0, 0, 0, {-1, 1, 0}},
        {"wasd", {Key::W, Key::D}, {}, 0, 0, 0, {1, 1, 0}},
        {"space brakes", {Key::Space}, {}, 0, 0, 0, {0, 0, 1}},
        {"down brakes", {Key::S}, {}, 0, 0, 0, {0, 0, 1}},
        {"touch only", {}, {T::SteerRight, T::Accelerate}, 0, 0, 0, {1, 1, 0}},
        {"touch brake", {}, {T::Brake}, 0, 0, 0, {0, 0, 1}},
        {"both touch arrows cancel", {}, {T::SteerLeft, T::SteerRight}, 0, 0, 0, {0, 0, 0}},
        {"key and touch same way clamp", {Key::Right}, {T::SteerRight}, 0, 0, 0, {1, 0, 0}},
        {"key against stick", {Key::Left}, {}, 1.0f, 0, 0, {0, 0, 0}},
        {"stick and triggers", {}, {}, -1.0f, 1.0f, 1.0f, {-1, 1, 1}},
        {"throttle from three sources clamps", {Key::Up}, {T::Accelerate}, 0, 1.0f, 0, {0, 1, 0}},
        {"brake from three sources clamps", {Key::Space, Key::Down}, {T::Brake}, 0, 0, 1.0f, {0, 0, 1}},
        {"partial trigger", {}, {}, 0, 0.575f, 0, {0, 0.5f, 0}},
    };
    // Each case gets a new service, which also releases the touch buttons left pressed by the case
    // before. That is why SetPressed has to come after AddService; the other way round, the
    // presses would be lost.
    for (const auto& c : cases) {
        Runtime runtime;
        auto* input = runtime.AddService(std::make_unique<InputService>());
        for (auto k : c.keys) input->InjectKey(k, true);
        for (auto t : c.touch) TouchControls::SetPressed(t, true);
        input->InjectGamepadAxis(GamepadAxis::LeftX, c.stickX);
        input->InjectGamepadAxis(GamepadAxis::RightTrigger, c.rightTrigger);
        input->InjectGamepadAxis(GamepadAxis::LeftTrigger, c.leftTrigger);
        runtime.Frame(1.0f / 60.0f);
        const DriveInput d = DriveInput::Read();
        EXPECT_NEAR(d.steer, c.expected.steer, 1e-3f) << c.what;
        EXPECT_NEAR(d.throttle, c.expected.throttle, 1e-3f) << c.what;
        EXPECT_NEAR(d.brake, c.expected.brake, 1e-3f) << c.what;
    }
}

TEST(DriveInput, TouchButtonsWorkWithoutAnInputServiceAndANewServiceReleasesThem) {
    // Touch state is shared by all tests in the process, so start from nothing pressed.
    TouchControls::ReleaseAll();
    TouchControls::SetPressed(TouchControl::SteerLeft, true);
    TouchControls::SetPressed(TouchControl::Accelerate, true);
    EXPECT_EQ(DriveInput::Read(nullptr).steer, -1.0f);
    EXPECT_EQ(DriveInput::Read(nullptr).throttle, 1.0f);
    TouchControls::SetPressed(TouchControl::Accelerate, false);
    EXPECT_EQ(DriveInput::Read(nullptr).throttle, 0.0f);

    Runtime runtime;
    runtime.AddService(std::make_unique<InputService>());
    // SteerLeft was never released by hand, unlike Accelerate, so only the new service can have
    // cleared it.
    EXPECT_FALSE(TouchControls::Pressed(TouchControl::SteerLeft));
    EXPECT_EQ(DriveInput::Read().steer, 0.0f);
}

}  // namespace
}  // namespace hh

namespace hh {
namespace {

// The other control scheme: a drag of the pointer steers (sideways) and drives or brakes (up or down), from
// where the drag began; without the scheme, or without the button held, the pointer drives nothing.
TEST(DriveInput, APointerDragDrivesOnlyWithPointerSteering) {
    struct Case {
        const char* what;
        bool scheme;
        int dx, dy;
        bool held;
        DriveInput expected;
    };
    const float k = DriveInput::kDragForFull;
    // Distances are given as parts of the full drag k: k / 2 to the right steers 0.5, 2k up clamps
    // to throttle 1, and k / 4 down brakes 0.25. Window y grows downwards, so up is negative. The
    // casts drop fractions of a pixel, so with a tolerance of 1e-3 the half and quarter of k must
    // be whole pixels or very nearly so.
    const Case cases[] = {
        {"scheme off", false, 200, -200, true, {0, 0, 0}},
        {"half right, full up", true, static_cast<int>(k / 2), -static_cast<int>(k * 2), true, {0.5f, 1, 0}},
        {"left and down", true, -static_cast<int>(k), static_cast<int>(k / 4), true, {-1, 0, 0.25f}},
        {"released", true, 200, -200, false, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        Runtime runtime;
        auto* input = runtime.AddService(std::make_unique<InputService>());
        DriveInput::SetPointerSteering(c.scheme);
        input->InjectMousePosition(600, 400);
        input->InjectMouseButton(0, true);
        // The press needs a frame of its own: it fixes the start of the drag at (600, 400), and
        // the move in the next frame is measured from there.
        runtime.Frame(1.0f / 60.0f);
        input->InjectMouseMove(c.dx, c.dy);
        if (!c.held) input->InjectMouseButton(0, false);
        runtime.Frame(1.0f / 60.0f);
        const DriveInput d = DriveInput::Read();
        EXPECT_NEAR(d.steer, c.expected.steer, 1e-3f) << c.what;
        EXPECT_NEAR(d.throttle, c.expected.throttle, 1e-3f) << c.what;
        EXPECT_NEAR(d.brake, c.expected.brake, 1e-3f) << c.what;
    }
    // The switch is not tied to a Runtime and the last case leaves it on, so turn it off for the
    // tests that follow.
    DriveInput::SetPointerSteering(false);
}

}  // namespace
}  // namespace hh
