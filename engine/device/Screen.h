#pragma once
// The screen the game draws on: its size in pixels (the window reports it on every resize; headless runs use
// 1280x720 unless told otherwise), the orientation the game asked for and how long it may sit idle before
// dimming. One screen per process, like the device itself. On the desktop the picture is always landscape;
// an orientation request is recorded for the game to read back, and "never sleep" keeps the screen saver off.
#include <string_view>

namespace hh {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

// "portrait", "portrait-upside-down", "landscape-left", "landscape-right", "auto-rotation".
std::string_view OrientationName(ScreenOrientation orientation);

// Values of Screen::SleepTimeout besides a number of seconds.
struct SleepTimeout {
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
};

class Screen {
  public:
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;

    static int Width();
    static int Height();
    // Sizes below 1 pixel are reported and ignored.
    static void SetSize(int width, int height);

    static ScreenOrientation Orientation();
    static void SetOrientation(ScreenOrientation orientation);

    static int SleepTimeoutValue();
    // SleepTimeout::NeverSleep, SleepTimeout::SystemSetting or a positive number of seconds; other values are
    // reported and ignored. Takes effect on the window at once when there is one, else once it exists.
    static void SetSleepTimeout(int value);
    // Brings the window's screen-saver setting in line with the sleep timeout (the device service calls it
    // every frame; cheap when nothing changed).
    static void ApplySleepTimeout();

    // The window mode the game asks for (the settings panel): fullscreen or a window of a size in pixels. The
    // window carries a request out at the end of the frame and reports its size through SetSize; a run
    // without a window takes the size as the screen's at once. Take* hand a pending request over once.
    static bool FullScreen();
    static void SetFullScreen(bool on);
    static void RequestWindowSize(int width, int height);
    static bool TakeFullScreenRequest(bool& on);
    static bool TakeWindowSizeRequest(int& width, int& height);
    // What the window is: the frame loop reports it (a player may resize the window or press F11 too).
    static void ReportFullScreen(bool on);

    // Back to the start-up state: default size, auto rotation, system sleep setting, windowed.
    static void Reset();
};

}  // namespace hh
