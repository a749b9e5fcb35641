/*
 * Holds the screen's size, orientation, sleep timeout and window mode in one global that the game
 * and the frame loop both use. Window mode and window size are mailboxes: SetFullScreen and
 * RequestWindowSize leave a request, and the matching Take call hands it over and clears it. The
 * sleep timeout goes straight to SDL through ApplySleepTimeout, which remembers what it last told
 * SDL so that it can run every frame. Setters check their input and keep the old value when it is
 * unusable.
 */
#include "engine/device/Screen.h"

#include <SDL.h>

#include <string>

#include "engine/core/Log.h"

namespace hh {

namespace {

struct ScreenState {
    int width = Screen::kDefaultWidth;
    int height = Screen::kDefaultHeight;
    ScreenOrientation orientation = ScreenOrientation::AutoRotation;
    int sleepTimeout = SleepTimeout::SystemSetting;
    // Until the game sets a timeout the window keeps SDL's own screen-saver default.
    bool requested = false;
    // What the window was last told: -1 nothing yet, 0 screen saver allowed, 1 kept off.
    int appliedKeepAwake = -1;
    // Written both by the game's request and by the window's report; the flag below tells whether
    // a request is still waiting.
    bool fullScreen = false;
    bool fullScreenRequested = false;
    int requestedWidth = 0, requestedHeight = 0;  // 0: no size asked for
};

ScreenState gScreen;

}  // namespace

std::string_view OrientationName(ScreenOrientation orientation) {
    switch (orientation) {
        case ScreenOrientation::Portrait:
            return "portrait";
        case ScreenOrientation::PortraitUpsideDown:
            return "portrait-upside-down";
        case ScreenOrientation::LandscapeLeft:
            return "landscape-left";
        case ScreenOrientation::LandscapeRight:
            return "landscape-right";
        case ScreenOrientation::AutoRotation:
            return "auto-rotation";
    }
    return "unknown";
}

int Screen::Width() {
    return gScreen.width;
}
int Screen::Height() {
    return gScreen.height;
}

void Screen::SetSize(int width, int height) {
    if (width < 1 || height < 1) {
        Log::Warning("Screen size " + std::to_string(width) + "x" + std::to_string(height) +
                     " is not a usable size; keeping " + std::to_string(gScreen.width) + "x" +
                     std::to_string(gScreen.height));
        return;
    }
    gScreen.width = width;
    gScreen.height = height;
}

ScreenOrientation Screen::Orientation() {
    return gScreen.orientation;
}

// Listing the valid values without a default lets an integer cast to the enum fall out of the
// switch to the warning.
void Screen::SetOrientation(ScreenOrientation orientation) {
    switch (orientation) {
        case ScreenOrientation::Portrait:
        case ScreenOrientation::PortraitUpsideDown:
        case ScreenOrientation::LandscapeLeft:
        case ScreenOrientation::LandscapeRight:
        case ScreenOrientation::AutoRotation:
            gScreen.orientation = orientation;
            return;
    }
    Log::Warning("Screen orientation " + std::to_string(static_cast<int>(orientation)) +
                 " does not exist; ignored");
}

int Screen::SleepTimeoutValue() {
    return gScreen.sleepTimeout;
}

void Screen::SetSleepTimeout(int value) {
    // Both named settings are negative, so they are let through before the test for a positive
    // number; 0 and -3 are refused.
    if (value != SleepTimeout::NeverSleep && value != SleepTimeout::SystemSetting && value < 1) {
        Log::Warning("Screen sleep timeout " + std::to_string(value) +
                     " is neither never-sleep, the system setting nor a number of seconds; ignored");
        return;
    }
    gScreen.sleepTimeout = value;
    gScreen.requested = true;
    // Applied at once rather than at the next frame; without SDL video the value simply waits in
    // the state.
    ApplySleepTimeout();
}

void Screen::ApplySleepTimeout() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        gScreen.appliedKeepAwake = -1;  // a window made later is told afresh
        return;
    }
    // Comes after the video check, so the memory of what was applied is cleared even if no timeout
    // was ever set.
    if (!gScreen.requested) return;
    // Only NeverSleep gives 1. The system setting and a number of seconds, say 30, both give 0 and
    // allow the screen saver.
    const int keepAwake = gScreen.sleepTimeout == SleepTimeout::NeverSleep ? 1 : 0;
    // After a video restart the remembered value is -1, which equals neither 0 nor 1, so the
    // setting is sent again.
    if (keepAwake == gScreen.appliedKeepAwake) return;
    if (keepAwake)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
    gScreen.appliedKeepAwake = keepAwake;
}

bool Screen::FullScreen() {
    return gScreen.fullScreen;
}

// FullScreen reads back the new value at once, before any window has acted on it. Asking twice
// before a Take leaves one request with the last value.
void Screen::SetFullScreen(bool on) {
    gScreen.fullScreen = on;
    gScreen.fullScreenRequested = true;
}

void Screen::RequestWindowSize(int width, int height) {
    if (width < 1 || height < 1) {
        Log::Warning("Window size " + std::to_string(width) + "x" + std::to_string(height) +
                     " is not a usable size; ignored");
        return;
    }
    gScreen.requestedWidth = width;
    gScreen.requestedHeight = height;
}

bool Screen::TakeFullScreenRequest(bool& on) {
    // When nothing is pending the caller's variable is left untouched; the same goes for the
    // window size below.
    if (!gScreen.fullScreenRequested) return false;
    gScreen.fullScreenRequested = false;
    on = gScreen.fullScreen;
    return true;
}

bool Screen::TakeWindowSizeRequest(int& width, int& height) {
    // Testing the width is enough, because RequestWindowSize stores both sides together and only
    // when each is at least 1.
    if (gScreen.requestedWidth < 1) return false;
    width = gScreen.requestedWidth;
    height = gScreen.requestedHeight;
    gScreen.requestedWidth = gScreen.requestedHeight = 0;
    return true;
}

// Raises no request flag, so a report does not come back to the window as a request of its own.
void Screen::ReportFullScreen(bool on) {
    gScreen.fullScreen = on;
}

void Screen::Reset() {
    gScreen = ScreenState{};
}

}  // namespace hh
