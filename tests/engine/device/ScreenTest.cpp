/*
 * Checks the screen state that Screen keeps behind static calls: size, orientation and sleep
 * timeout. The first three tests need no window and show that a refused value leaves the last good
 * one in place and logs a warning. The last test starts SDL video and drives DeviceService through
 * a Runtime frame, to follow a sleep timeout from the stored setting to SDL's screen saver switch.
 */
#include "engine/device/Screen.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/device/DeviceService.h"

namespace hh {
namespace {

class ScreenTest : public ::testing::Test {
  protected:
    // Screen is used without an instance, so its values outlive a test. Resetting on both sides
    // keeps a size such as 1920x1080 from reaching the next test, whatever the run order.
    void SetUp() override { Screen::Reset(); }
    void TearDown() override { Screen::Reset(); }
};

TEST_F(ScreenTest, SizeDefaultsToTheHeadlessScreenAndFollowsTheWindow) {
    EXPECT_EQ(Screen::Width(), 1280);
    EXPECT_EQ(Screen::Height(), 720);
    Screen::SetSize(1920, 1080);
    EXPECT_EQ(Screen::Width(), 1920);
    EXPECT_EQ(Screen::Height(), 1080);

    LogCapture log;
    Screen::SetSize(0, 600);
    Screen::SetSize(800, -1);
    EXPECT_EQ(Screen::Width(), 1920);
    EXPECT_EQ(Screen::Height(), 1080);
    EXPECT_EQ(log.Warnings(), 2u);
}

TEST_F(ScreenTest, OrientationIsRecordedWhileTheDesktopPictureStaysLandscape) {
    Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
    EXPECT_EQ(OrientationName(Screen::Orientation()), "landscape-left");
    Screen::SetOrientation(ScreenOrientation::Portrait);
    EXPECT_EQ(Screen::Orientation(), ScreenOrientation::Portrait);
    EXPECT_GT(Screen::Width(), Screen::Height());
}

TEST_F(ScreenTest, SleepTimeoutTakesNeverSleepSystemOrSeconds) {
    EXPECT_EQ(Screen::SleepTimeoutValue(), SleepTimeout::SystemSetting);
    Screen::SetSleepTimeout(SleepTimeout::NeverSleep);
    EXPECT_EQ(Screen::SleepTimeoutValue(), SleepTimeout::NeverSleep);
    Screen::SetSleepTimeout(30);
    EXPECT_EQ(Screen::SleepTimeoutValue(), 30);

    LogCapture log;
    Screen::SetSleepTimeout(0);
    Screen::SetSleepTimeout(-7);
    EXPECT_EQ(Screen::SleepTimeoutValue(), 30);
    EXPECT_EQ(log.Warnings(), 2u);
}

// With a (dummy) SDL video driver up, never-sleep keeps the screen saver off, also when the window comes
// up after the game asked for it.
TEST_F(ScreenTest, NeverSleepKeepsTheScreenSaverOffOnceThereIsAWindow) {
    // Both hints have to be in place before the video subsystem starts, since SDL reads them at
    // that point.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    Screen::SetSleepTimeout(SleepTimeout::NeverSleep);  // before there is video

    Runtime runtime;
    runtime.AddService(std::make_unique<DeviceService>());
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    EXPECT_TRUE(SDL_IsScreenSaverEnabled()) << "the driver starts with the screen saver allowed";
    // The request was made before video existed, so this frame is what carries it to SDL; the
    // later changes below take effect without one.
    runtime.Frame(1.0f / 60.0f);
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());

    Screen::SetSleepTimeout(SleepTimeout::SystemSetting);
    EXPECT_TRUE(SDL_IsScreenSaverEnabled());
    Screen::SetSleepTimeout(SleepTimeout::NeverSleep);
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace hh
