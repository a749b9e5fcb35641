#include "app/Options.h"

#include <charconv>
#include <cmath>

namespace hh {

namespace {

bool ParseDouble(const std::string& text, double& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

bool ParseLong(const std::string& text, long& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

bool ValidAdsMode(const std::string& mode) {
    if (mode == "fill" || mode == "nofill" || mode == "slow" || mode == "random") return true;
    if (mode.rfind("random:", 0) == 0) {
        long seed = 0;
        return ParseLong(mode.substr(7), seed) && seed >= 0;
    }
    return false;
}

}  // namespace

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
           "       harborhaul prefs [--data-dir DIR]    print every stored key as: key<TAB>type<TAB>value\n"
           "       harborhaul check-content             load and check every scene file\n";
}

ParseResult ParseOptions(const std::vector<std::string>& args) {
    Options o;
    size_t i = 0;
    if (!args.empty() && !args[0].starts_with("-")) {
        if (args[0] == "prefs")
            o.command = Options::Command::Prefs;
        else if (args[0] == "check-content")
            o.command = Options::Command::CheckContent;
        else
            return {std::nullopt, "unknown command '" + args[0] + "'"};
        i = 1;
    }
    auto value = [&](const std::string& flag, std::string& out) -> std::string {
        if (i + 1 >= args.size()) return flag + " needs a value";
        out = args[++i];
        return {};
    };
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string v, err;
        if (a == "--help" || a == "-h") {
            o.command = Options::Command::Help;
            return {o, {}};
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--autopilot") {
            o.autopilot = true;
        } else if (a == "--frame-step") {
            if (!(err = value(a, v)).empty()) return {std::nullopt, err};
            double d = 0;
            if (!ParseDouble(v, d) || d <= 0.0 || d > 1.0)
                return {std::nullopt, "--frame-step '" + v + "' is not a number of seconds in (0, 1]"};
            o.frameStep = static_cast<float>(d);
        } else if (a == "--seconds") {
            if (!(err = value(a, v)).empty()) return {std::nullopt, err};
            double d = 0;
            if (!ParseDouble(v, d) || d < 0.0)
                return {std::nullopt, "--seconds '" + v + "' is not a number of seconds"};
            o.seconds = d;
        } else if (a == "--frames") {
            if (!(err = value(a, v)).empty()) return {std::nullopt, err};
            long n = 0;
            if (!ParseLong(v, n) || n < 0)
                return {std::nullopt, "--frames '" + v + "' is not a whole number of frames"};
            o.frames = n;
        } else if (a == "--data-dir") {
            if (!(err = value(a, v)).empty()) return {std::nullopt, err};
            if (v.empty()) return {std::nullopt, "--data-dir needs a directory"};
            o.dataDir = v;
        } else if (a == "--content") {
            if (!(err = value(a, v)).empty()) return {std::nullopt, err};
            o.contentDir = v;
        } else if (a == "--scene") {
            if (!(err = value(a, v)).empty()) return {std::nullopt, err};
            if (v.empty()) return {std::nullopt, "--scene needs a scene name"};
            o.scene = v;
        } else if (a == "--scenario") {
            if (!(err = value(a, v)).empty()) return {std::nullopt, err};
            o.scenario = v;
        } else if (a == "--ads") {
            if (!(err = value(a, v)).empty()) return {std::nullopt, err};
            if (!ValidAdsMode(v))
                return {std::nullopt, "--ads '" + v + "' is not one of fill, nofill, slow, random[:SEED]"};
            o.ads = v;
        } else if (a == "--screenshot") {
            if (!(err = value(a, v)).empty()) return {std::nullopt, err};
            o.screenshot = v;
        } else {
            return {std::nullopt, "unknown option '" + a + "'"};
        }
    }
    if (o.seconds && o.frames) return {std::nullopt, "--seconds and --frames cannot be used together"};
    if (o.command != Options::Command::Play && (o.headless || !o.scenario.empty() || !o.scene.empty()))
        return {std::nullopt, "play options cannot be given to this command"};
    return {o, {}};
}

}  // namespace hh
