/*
 * Keeps the quit flag and takes addresses from the game to a browser process. OpenURL first asks
 * UrlRefusal for a reason not to open; only an empty reason lets the address through, to the
 * replacement opener if one is set, else to OpenWithSystem. That one spawns a child and records
 * its pid in gOpeners, where ReapOpeners or WaitForOpeners later collects it. All state is plain
 * globals without a lock, so calls belong on one thread.
 */
#include "engine/device/Application.h"

#include <SDL_platform.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "engine/core/Log.h"

extern char** environ;

namespace hh {

namespace {

constexpr size_t kMaxAddressLength = 4096;
constexpr const char* kOpenerProgram = "xdg-open";

struct AppState {
    bool quitRequested = false;
    Application::UrlOpener opener;  // empty: the system opener
};

AppState gApp;
// Kept outside AppState so that Reset does not forget children that still have to be waited for.
std::vector<pid_t> gOpeners;  // started and not yet reaped

// The address as it may appear in a log line: control characters escaped, long ones cut.
std::string Printable(std::string_view address) {
    // Counts input characters, not output: an escaped one takes four, so the result can be longer
    // than 200.
    constexpr size_t kShown = 200;
    std::string out;
    for (size_t i = 0; i < address.size() && i < kShown; ++i) {
        const auto c = static_cast<unsigned char>(address[i]);
        if (c < 0x20 || c == 0x7f) {
            static const char kHex[] = "0123456789abcdef";
            out += "\\x";
            // The high four bits come first, then the low four: a newline (0x0a) becomes \x0a.
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (address.size() > kShown) out += "...";
    return out;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool IsAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

void Application::Quit() {
    gApp.quitRequested = true;
}
bool Application::QuitRequested() {
    return gApp.quitRequested;
}

// Checks run from cheap to specific, and later ones lean on earlier ones: the address is known to
// be non-empty before its first character is read.
std::string Application::UrlRefusal(std::string_view address) {
    if (address.empty()) return "the address is empty";
    if (address.size() > kMaxAddressLength) return "the address is longer than 4096 characters";
    for (char ch : address) {
        // Compared as unsigned, because where char is signed a UTF-8 byte such as 0xc3 would be
        // negative and count as a control character.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f) return "the address contains control characters";
        if (c == ' ') return "the address contains spaces";
    }
    const size_t colon = address.find(':');
    if (colon == std::string_view::npos || colon == 0 || !IsAlpha(address[0]))
        return "the address has no scheme";
    // Starts at 1 because the first character, which must be a letter, was checked above.
    for (size_t i = 1; i < colon; ++i) {
        const char c = address[i];
        if (!IsAlpha(c) && !IsDigit(c) && c != '+' && c != '-' && c != '.')
            return "the address has no scheme";
    }
    const std::string scheme = Lower(address.substr(0, colon));
    const std::string_view rest = address.substr(colon + 1);
    if (scheme != "http" && scheme != "https" && scheme != "market")
        return "the scheme \"" + Printable(scheme) + "\" is not opened (only http, https and market)";
    if (rest.substr(0, 2) != "//") return "the address is malformed (no \"//\" after the scheme)";
    const std::string_view afterSlashes = rest.substr(2);
    if (scheme == "market") {
        if (afterSlashes.empty()) return "the address is malformed (nothing after \"market://\")";
    } else {
        // The authority ends at the first slash, question mark or hash. With none of them, end is
        // npos and substr takes everything.
        const size_t end = afterSlashes.find_first_of("/?#");
        const std::string_view authority = afterSlashes.substr(0, end);
        const size_t at = authority.rfind('@');
        const std::string_view host = at == std::string_view::npos ? authority : authority.substr(at + 1);
        if (host.empty() || host[0] == ':') return "the address is malformed (no host)";
    }
    return "";
}

bool Application::OpenURL(const std::string& address) {
    const std::string refusal = UrlRefusal(address);
    if (!refusal.empty()) {
        Log::Warning("OpenURL refused \"" + Printable(address) + "\": " + refusal);
        return false;
    }
    // Logged without Printable, since an address that got this far holds no control characters.
    Log::Info("Opening address " + address);
    if (gApp.opener) return gApp.opener(address);
    return OpenWithSystem(address);
}

void Application::SetUrlOpener(UrlOpener opener) {
    gApp.opener = std::move(opener);
}

bool Application::OpenWithSystem(const std::string& address) {
    // Collecting here too keeps finished children from piling up when several addresses are opened
    // between two frame ends.
    ReapOpeners();

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    // The opener talks to nobody through our terminal and inherits none of our files (the store, the log).
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // File actions run in the order they were added, so descriptors 0 to 2 already point at
    // /dev/null when everything from 3 up is closed.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
#endif
    // A child inherits the blocked and the ignored signals of its parent, even across exec. An
    // empty mask and default handling for all of them give the opener a normal start.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
#ifdef POSIX_SPAWN_SETSID
    flags |= POSIX_SPAWN_SETSID;  // the browser outlives a Ctrl-C in the game's terminal
#endif
    posix_spawnattr_setflags(&attr, flags);

    std::string program = kOpenerProgram;
    // argv wants writable char pointers, so both strings are copied; the copies must live until
    // the spawn call returns.
    std::string argument = address;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = -1;
    // The spawn call returns the error number itself instead of setting errno, so rc is what goes
    // to strerror.
    const int rc = posix_spawnp(&pid, kOpenerProgram, &actions, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        Log::Error(std::string("OpenURL could not start ") + kOpenerProgram + ": " + std::strerror(rc));
        return false;
    }
    // From here on the pid must be waited for exactly once; success means the opener started, not
    // that a page was shown.
    gOpeners.push_back(pid);
    return true;
}

void Application::ReapOpeners() {
    gOpeners.erase(std::remove_if(gOpeners.begin(), gOpeners.end(),
                                  [](pid_t pid) {
                                      int status = 0;
                                      // WNOHANG returns 0 while the child still runs, which keeps
                                      // it in the list. ECHILD means there is no such child left
                                      // to wait for, so that entry is dropped as well.
                                      const pid_t r = waitpid(pid, &status, WNOHANG);
                                      return r == pid || (r < 0 && errno == ECHILD);
                                  }),
                   gOpeners.end());
}

void Application::WaitForOpeners() {
    for (pid_t pid : gOpeners) {
        int status = 0;
        // A signal can interrupt the blocking wait; only then is it repeated. Any other error
        // moves on to the next pid.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    gOpeners.clear();
}

size_t Application::RunningOpeners() {
    return gOpeners.size();
}

std::string Application::Platform() {
    return SDL_GetPlatform();
}

void Application::Reset() {
    gApp = AppState{};
}

}  // namespace hh
