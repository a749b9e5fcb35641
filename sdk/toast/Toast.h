#pragma once
// The native toast: a short message in a rounded box near the bottom of the screen that goes away by itself.
// A long toast stays 3.5 s of unscaled time (it also times out while the game is paused); a new toast
// replaces the one on screen. Drawn with engine widgets under the surviving root "ToastCanvas"
// (ToastCanvas/Toast, its label ToastCanvas/Toast/Text); it never catches a click. Main thread only.
#include <string>

namespace hh {

class Toast {
  public:
    static constexpr double kLongSeconds = 3.5;
    static constexpr const char* kCanvasName = "ToastCanvas";

    static void ShowLong(const std::string& text);
    // The text on screen now, or "" when no toast is showing.
    static std::string CurrentText();
};

}  // namespace hh
