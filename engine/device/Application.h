#pragma once
// The running program as the game sees it: quitting, opening an address in the browser or the store, and the
// platform's name.
//
// Opening an address never goes through a shell. Only http, https and the store's "market" scheme are
// opened; anything else (file:, javascript:, an empty or malformed address, control characters, spaces) is
// refused with one log line and never reaches the opener. Allowed addresses are handed verbatim, as one
// argument, to xdg-open, started without a shell and without waiting for it; finished openers are reaped by
// the device service at the end of each frame (and before each new one is started). Tests and headless runs
// may replace the opener with a recorder.
#include <functional>
#include <string>
#include <string_view>

namespace hh {

class Application {
  public:
    // Asks the frame loop to end after this frame.
    static void Quit();
    static bool QuitRequested();

    // True when the address was allowed and handed to the opener, and the opener took it.
    static bool OpenURL(const std::string& address);
    // Why an address is refused, or "" when it may be opened.
    static std::string UrlRefusal(std::string_view address);

    using UrlOpener = std::function<bool(const std::string& address)>;
    // Replaces the opener; an empty function restores the system opener.
    static void SetUrlOpener(UrlOpener opener);
    // The system opener: xdg-open with the address as its only argument, stdio on /dev/null.
    static bool OpenWithSystem(const std::string& address);
    // Collects openers that have finished; WaitForOpeners blocks until every one has.
    static void ReapOpeners();
    static void WaitForOpeners();
    static size_t RunningOpeners();

    // "Linux" and the like.
    static std::string Platform();

    // Back to the start-up state: no quit request, the system opener.
    static void Reset();
};

}  // namespace hh
