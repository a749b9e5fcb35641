/*
 * Turns the command-line words into an Options value or an error text. ParseOptions takes a
 * leading word without a dash as a command, then walks the flags from left to right, with the
 * small parsers above it checking numbers, sizes and ad modes. Combinations are tested last, once
 * the whole line has been read. The first problem ends the parse, and a request for help ends it
 * early with success.
 */
#include "app/Options.h"

#include <charconv>
#include <cmath>
#include <set>

#include "engine/prefs/PrefsDump.h"

namespace hh {

namespace {

// Accepts the text only if the whole of it is one finite number: from_chars stops at the first
// character it cannot use, so "1.5s" leaves ptr short of end and fails. The isfinite test is
// needed because from_chars also reads "inf" and "nan". After a failure out may already hold the
// part that was read, so callers must look at the result first.
bool ParseDouble(const std::string& text, double& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// Whole decimal numbers only: "12.5" stops at the dot, and a number too large for long comes back
// as an error. A minus sign is accepted, so callers that need a count check the sign themselves.
bool ParseLong(const std::string& text, long& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// "800x480" within the sizes a window can have.
bool ParseWindow(const std::string& text, Options::WindowSize& out) {
    // Splits at the first x. In "800x480x2" the second part is "480x2", which ParseLong refuses,
    // and "x480" fails on its empty first part.
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    long w = 0, h = 0;
    if (!ParseLong(text.substr(0, x), w) || !ParseLong(text.substr(x + 1), h)) return false;
    if (w < Options::kMinWindowWidth || h < Options::kMinWindowHeight || w > Options::kMaxWindowSide ||
        h > Options::kMaxWindowSide)
        return false;
    // Narrowed to int only after the limits were tested as long, so a huge number is refused
    // rather than cut down to one that fits. On failure out is left as it was.
    out = {static_cast<int>(w), static_cast<int>(h)};
    return true;
}

bool ValidAdsMode(const std::string& mode) {
    if (mode == "fill" || mode == "nofill" || mode == "slow" || mode == "random") return true;
    // rfind with position 0 can match only at the start, which makes it a prefix test. "random:7"
    // passes with 7 as the seed; "random:" leaves an empty text and "random:-1" a negative number,
    // and both are refused. The seed is only checked here, since the mode is kept as text.
    if (mode.rfind("random:", 0) == 0) {
        long seed = 0;
        return ParseLong(mode.substr(7), seed) && seed >= 0;
    }
    return false;
}

}  // namespace

// The adjacent literals join into one constant string that the caller must not free. The defaults
// for the frame step and window size and the exit statuses are typed in by hand, so a change to
// those values, such as GameHost::kExitPrefsLost, has to be repeated here.
const char* Usage() {
    return "usage: harborhaul [options]                 play, in a window unless --headless\n"
           "         --headless                         no window and no audio device; fixed frame step\n"
           "         --frame-step S                     headless seconds per frame (default 0.0166667)\n"
           "         --seconds S | --frames N           stop after this much unscaled time or this many "
           "frames\n"
           "         --data-dir DIR                     where the preferences store and the log live\n"
           "         --content DIR                      where the scene files are (default: the game's own)\n"
           "         --scene NAME                       start at this scene, with the boot scene's surviving "
           "objects\n"
           "         --scenario FILE                    run a scenario; exit 0 when all its expectations "
           "hold\n"
           "         --autopilot                        play the current level by itself\n"
           "         --ads MODE                         fill | nofill | slow | random[:SEED]\n"
           "         --screenshot FILE                  write a PNG of the last frame\n"
           "         --window WxH                       the window's size (default: the last one, else "
           "1280x720)\n"
           "       harborhaul prefs [--data-dir DIR]    print every stored key as: key<TAB>type<TAB>value\n"
           "       harborhaul prefs set KEY int|float|string VALUE [--data-dir DIR]\n"
           "                                            store one key, checked like a scenario's set-pref\n"
           "       harborhaul check-content [--content DIR]\n"
           "                                            load and check every scene, template and settings "
           "file\n"
           "Exit status: 0 done, 1 a scenario or check failed, 2 bad input, 3 changes to the preferences "
           "could not be saved (headless runs).\n";
}

// Expects args without the program's name, since args[0] is tried as the command. Returns either
// an Options with an empty error or no Options with the message to show.
ParseResult ParseOptions(const std::vector<std::string>& args) {
    Options o;
    size_t i = 0;
    const char* commandName = nullptr;
    // An empty first word has no dash either, so it is reported as an unknown command.
    if (!args.empty() && !args[0].starts_with("-")) {
        commandName = args[0].c_str();
        if (args[0] == "prefs")
            o.command = Options::Command::Prefs;
        else if (args[0] == "check-content")
            o.command = Options::Command::CheckContent;
        else
            return {std::nullopt, "unknown command '" + args[0] + "'"};
        i = 1;
        if (o.command == Options::Command::Prefs && i < args.size() && !args[i].starts_with("-")) {
            if (args[i] != "set") return {std::nullopt, "unknown prefs command '" + args[i] + "'"};
            const std::string shape = "prefs set needs KEY int|float|string VALUE";
            // i stands on "set", so VALUE is at i + 3: "prefs set volume int 5" has five words, i
            // is 1 and index 4 exists. The three words are taken by position, which lets a VALUE
            // such as -5 begin with a dash.
            if (i + 3 >= args.size()) return {std::nullopt, shape};
            o.command = Options::Command::PrefsSet;
            o.setKey = args[i + 1];
            o.setType = args[i + 2];
            o.setValue = args[i + 3];
            if (o.setKey.empty() || (o.setType != "int" && o.setType != "float" && o.setType != "string"))
                return {std::nullopt, shape};
            std::string why;
            // Only the verdict is used here. The text itself stays in setValue, and
            // RunPrefsSetCommand parses it again when it stores the key.
            if (!ParsePrefValue(o.setType, o.setValue, why))
                return {std::nullopt, "prefs set " + o.setKey + ": " + why};
            i += 4;
        }
    }
    // Returns an error text, empty on success. Advancing i here makes the loop's own step land on
    // the word after the value. The next word is taken whatever it looks like, so "--seconds -1"
    // reaches the range check below.
    auto value = [&](const std::string& flag, std::string& out) -> std::string {
        if (i + 1 >= args.size()) return flag + " needs a value";
        out = args[++i];
        return {};
    };
    // Remembers which flags appeared, because whether they suit the command is judged after the
    // loop. A repeated flag is held once, and its last value wins.
    std::set<std::string> given;
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string v, err;
        given.insert(a);
        // Returns before the combination checks, so "prefs --headless --help" still gives help. A
        // mistake further left has already ended the parse.
        if (a == "--help" || a == "-h") {
            o.command = Options::Command::Help;
            return {o, {}};
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--autopilot") {
            o.autopilot = true;
        } else if (a == "--frame-step") {
            if (!(err = value(a, v)).empty()) return {std::nullopt, err};
            // The frames take a float: 1e-300 passes as a double and is 0 as a float, and a run of denormal
            // steps never reaches its end.
            double d = 0;
            // Text that is no number becomes 0, which is below the smallest step, so the one range
            // test refuses both bad text and bad values.
            const float step = ParseDouble(v, d) ? static_cast<float>(d) : 0.0f;
            if (!(step >= Options::kMinFrameStep && step <= 1.0f))
                return {std::nullopt, "--frame-step '" + v + "' is not a number of seconds in [0.000001, 1]"};
            o.frameStep = step;
        } else if (a == "--seconds") {
            if (!(err = value(a, v)).empty()) return {std::nullopt, err};
            double d = 0;
            if (!ParseDouble(v, d) || d < 0.0)
                return {std::nullopt, "--seconds '" + v + "' is not a number of seconds"};
            o.seconds = d;
        } else if (a == "--frames") {
            if (!(err = value(a, v)).empty()) return {std::nullopt, err};
            long n = 0;
            // Zero is allowed: GameHost::Run asks ShouldStop before each frame, so --frames 0 ends
            // without running one.
            if (!ParseLong(v, n) || n < 0)
                return {std::nullopt, "--frames '" + v + "' is not a whole number of frames"};
            o.frames = n;
        } else if (a == "--data-dir") {
            if (!(err = value(a, v)).empty()) return {std::nullopt, err};
            if (v.empty()) return {std::nullopt, "--data-dir needs a directory"};
            o.dataDir = v;
        } else if (a == "--content") {
            if (!(err = value(a, v)).empty()) return {std::nullopt, err};
            // An empty value is not refused here, unlike for --data-dir: ContentDirectory treats
            // it as no flag and goes on to the environment variable, then the built-in directory.
            o.contentDir = v;
        } else if (a == "--scene") {
            if (!(err = value(a, v)).empty()) return {std::nullopt, err};
            if (v.empty()) return {std::nullopt, "--scene needs a scene name"};
            o.scene = v;
        } else if (a == "--scenario") {
            if (!(err = value(a, v)).empty()) return {std::nullopt, err};
            if (v.empty()) return {std::nullopt, "--scenario needs a file"};
            o.scenario = v;
        } else if (a == "--ads") {
            if (!(err = value(a, v)).empty()) return {std::nullopt, err};
            if (!ValidAdsMode(v))
                return {std::nullopt, "--ads '" + v + "' is not one of fill, nofill, slow, random[:SEED]"};
            o.ads = v;
        } else if (a == "--screenshot") {
            if (!(err = value(a, v)).empty()) return {std::nullopt, err};
            if (v.empty()) return {std::nullopt, "--screenshot needs a file"};
            o.screenshot = v;
        } else if (a == "--window") {
            if (!(err = value(a, v)).empty()) return {std::nullopt, err};
            Options::WindowSize size;
            if (!ParseWindow(v, size))
                return {std::nullopt, "--window '" + v + "' is not a size WxH from " +
                                          std::to_string(Options::kMinWindowWidth) + "x" +
                                          std::to_string(Options::kMinWindowHeight) + " to " +
                                          std::to_string(Options::kMaxWindowSide) + "x" +
                                          std::to_string(Options::kMaxWindowSide)};
            o.window = size;
        } else {
            return {std::nullopt, "unknown option '" + a + "'"};
        }
    }
    // Either flag may come first, so the clash can be tested only when the loop is done.
    if (o.seconds && o.frames) return {std::nullopt, "--seconds and --frames cannot be used together"};
    if (o.command != Options::Command::Play) {
        // Each command takes its own flag; the play flags would be silently ignored.
        const std::string own = o.command == Options::Command::CheckContent ? "--content" : "--data-dir";
        // The set is sorted, so with several unsuitable flags the message names the first in that
        // order, not the first typed.
        for (const std::string& flag : given) {
            if (flag == own) continue;
            // These two flags belong to another command as well as to play, so calling them play
            // options would mislead: "prefs --content x" gets this message, "prefs --headless" the
            // next.
            if (flag == "--data-dir" || flag == "--content")
                return {std::nullopt, flag + " is not an option of " + commandName};
            return {std::nullopt, flag + " is a play option; " + commandName + " takes only " + own};
        }
    }
    return {o, {}};
}

}  // namespace hh
