/*
 * Turns scenario text into a list of steps and plays that list against a running game. Parse
 * checks verbs, numbers and operands up front and stops at the first bad line, so a malformed
 * script yields no steps at all. Tick then walks the list between frames, calling Run on the
 * current step until it completes, fails or needs another frame. A step's progress lives in
 * members shared by Tick and Run, which Tick resets whenever a step begins. Run reports trouble
 * through Fail, after which Tick only repeats the failed status.
 */
#include "app/ScenarioRunner.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/PrefsDump.h"

namespace hh {

namespace {

using Kind = ScenarioStep::Kind;

// Carriage returns are stripped because std::getline leaves one at the end of each line of a CRLF
// file. Text made only of blanks gives an empty string.
std::string Trim(std::string_view s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(" \t\r");
    return std::string(s.substr(b, e - b + 1));
}

// A comment starts at a '#' that begins the line or follows whitespace.
std::string StripComment(const std::string& line) {
    // The blank before '#' matters because object names may contain one: "click Menu/Item#2" keeps
    // its whole path, while "click Menu # open it" is cut after "Menu ".
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) return line.substr(0, i);
    return line;
}

bool ToDouble(const std::string& t, double& out) {
    if (t.empty()) return false;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
    // The whole string must be one finite number: "1.5s" stops at the 's' and is refused, as are
    // "inf" and "nan", which from_chars accepts. A refused string may still have changed out, so
    // callers must go by the return value.
    return ec == std::errc() && p == t.data() + t.size() && std::isfinite(out);
}

// Splits "rest" into its head word and the remainder.
std::pair<std::string, std::string> Head(const std::string& rest) {
    // Expects text without leading blanks, as Trim leaves it; a leading blank would make the head
    // word empty.
    size_t sp = rest.find_first_of(" \t");
    if (sp == std::string::npos) return {rest, {}};
    return {rest.substr(0, sp), Trim(rest.substr(sp + 1))};
}

// Splits off the last word (the seconds of an until- step).
std::pair<std::string, std::string> Tail(const std::string& rest) {
    size_t sp = rest.find_last_of(" \t");
    // A lone word counts as the seconds and leaves the first part empty, which is how Parse
    // notices a missing operand: "until-scene 5" is refused.
    if (sp == std::string::npos) return {{}, rest};
    return {Trim(rest.substr(0, sp)), rest.substr(sp + 1)};
}

bool NumbersEqual(const std::string& a, const std::string& b) {
    double x = 0, y = 0;
    if (!ToDouble(a, x) || !ToDouble(b, y)) return false;
    // The tolerance is 1e-4 for values up to 1 and grows with a beyond that: 20000 matches 20001.5
    // (tolerance 2), but 0.5 does not match 0.501.
    return std::fabs(x - y) <= 1e-4 * std::max(1.0, std::fabs(x));
}

}  // namespace

std::optional<std::vector<ScenarioStep>> ScenarioRunner::Parse(const std::string& text,
                                                               const std::string& fileName,
                                                               std::string& error) {
    std::vector<ScenarioStep> steps;
    // Editors on some systems start a UTF-8 file with a byte order mark; it is no part of the first step.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    std::istringstream in(text.starts_with(kByteOrderMark) ? text.substr(kByteOrderMark.size()) : text);
    std::string raw;
    int lineNo = 0;
    // Returns nullopt so that a branch can set the error and leave Parse in one statement,
    // dropping the steps gathered so far.
    auto bad = [&](const std::string& why) {
        error = "scenario " + fileName + ":" + std::to_string(lineNo) + ": " + why;
        return std::nullopt;
    };
    while (std::getline(in, raw)) {
        // Counted before blank and comment lines are skipped, so the number agrees with the line
        // an editor shows.
        ++lineNo;
        std::string line = Trim(StripComment(raw));
        if (line.empty()) continue;
        auto [verb, rest] = Head(line);
        ScenarioStep s{Kind::Wait, lineNo, {}, {}, {}, 0.0};
        auto needRest = [&](const char* what) {
            return rest.empty() ? std::optional<std::string>(what) : std::nullopt;
        };
        auto seconds = [&](const std::string& t, double& out) { return ToDouble(t, out) && out >= 0.0; };
        if (verb == "wait") {
            s.kind = Kind::Wait;
            if (!seconds(rest, s.number)) return bad("wait needs a number of seconds, got '" + rest + "'");
        } else if (verb == "frames") {
            s.kind = Kind::Frames;
            // Counted down in a long: written out in digits and within reach (a billion frames is months).
            long count = -1;
            auto [p, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), count);
            // from_chars stops at the first character it cannot use, so comparing p with the end
            // refuses "1.5" and "1e3". A number too large for a long shows up in ec.
            if (rest.empty() || ec != std::errc() || p != rest.data() + rest.size() || count < 0 ||
                count > kMaxFrames)
                return bad("frames needs a whole number from 0 to " + std::to_string(kMaxFrames) + ", got '" +
                           rest + "'");
            s.number = static_cast<double>(count);
        } else if (verb == "click" || verb == "expect-active" || verb == "expect-inactive") {
            s.kind = verb == "click"           ? Kind::Click
                     : verb == "expect-active" ? Kind::ExpectActive
                                               : Kind::ExpectInactive;
            // The path is the whole remainder of the line, so object names with spaces need no
            // quoting here.
            if (auto m = needRest("needs an object path")) return bad(verb + " " + *m);
            s.a = rest;
        } else if (verb == "key") {
            s.kind = Kind::Key;
            auto [name, mode] = Head(rest);
            if (name.empty()) return bad("key needs a key name");
            if (mode.empty()) mode = "tap";
            if (mode != "tap" && mode != "down" && mode != "up")
                return bad("key mode must be tap, down or up, got '" + mode + "'");
            s.a = name;
            s.b = mode;
        } else if (verb == "hold") {
            s.kind = Kind::Hold;
            auto [name, secs] = Head(rest);
            if (name.empty() || !seconds(secs, s.number)) return bad("hold needs a key name and seconds");
            s.a = name;
        } else if (verb == "drive") {
            s.kind = Kind::Drive;
            if (rest != "autopilot" && rest != "off")
                return bad("drive must be 'autopilot' or 'off', got '" + rest + "'");
            s.a = rest;
        } else if (verb == "set-pref") {
            s.kind = Kind::SetPref;
            auto [key, more] = Head(rest);
            auto [type, value] = Head(more);
            if (key.empty() || (type != "int" && type != "float" && type != "string"))
                return bad("set-pref needs KEY int|float|string VALUE");
            std::string why;
            // Checks the value while the line number is at hand; the step keeps the text as typed,
            // and the setPref hook receives it when the step runs.
            if (!ParsePrefValue(type, value, why)) return bad("set-pref " + key + ": " + why);
            s.a = key;
            s.b = type;
            s.c = value;
        } else if (verb == "expect-pref") {
            s.kind = Kind::ExpectPref;
            auto [key, value] = Head(rest);
            if (key.empty()) return bad("expect-pref needs KEY VALUE");
            s.a = key;
            s.b = value;
        } else if (verb == "expect-scene") {
            s.kind = Kind::ExpectScene;
            if (auto m = needRest("needs a scene name")) return bad(verb + " " + *m);
            s.a = rest;
        } else if (verb == "expect-text") {
            s.kind = Kind::ExpectText;
            // The path ends at the first blank because free text follows it, so unlike click this
            // step cannot name an object with a space in its path.
            auto [path, shown] = Head(rest);
            if (path.empty()) return bad("expect-text needs PATH TEXT");
            // "..." keeps the text exactly, leading and trailing spaces included (" 85 Sec").
            if (shown.size() >= 2 && shown.front() == '"' && shown.back() == '"')
                shown = shown.substr(1, shown.size() - 2);
            s.a = path;
            s.b = shown;
        } else if (verb == "expect-log") {
            s.kind = Kind::ExpectLog;
            if (auto m = needRest("needs the text to look for")) return bad(verb + " " + *m);
            s.a = rest;
        } else if (verb == "until-scene" || verb == "until-active") {
            s.kind = verb == "until-scene" ? Kind::UntilScene : Kind::UntilActive;
            // Splitting from the end lets the path contain spaces: "Canvas/Play Button 5" gives
            // the path "Canvas/Play Button" and a timeout of 5.
            auto [what, secs] = Tail(rest);
            if (what.empty() || !seconds(secs, s.number))
                return bad(verb + " needs a " + (verb == "until-scene" ? "scene name" : "path") +
                           " and a timeout in seconds");
            s.a = what;
        } else if (verb == "until-pref") {
            s.kind = Kind::UntilPref;
            // The seconds come off the end first, then the key off the front: "coins 20 5" becomes
            // key "coins", value "20", timeout 5. With only "coins 5" the value is empty, which
            // Parse accepts.
            auto [keyValue, secs] = Tail(rest);
            auto [key, value] = Head(keyValue);
            if (key.empty() || !seconds(secs, s.number)) return bad("until-pref needs KEY VALUE SECONDS");
            s.a = key;
            s.b = value;
        } else {
            return bad("unknown step '" + verb + "'");
        }
        steps.push_back(std::move(s));
    }
    return steps;
}

ScenarioRunner::ScenarioRunner(std::string fileName, std::vector<ScenarioStep> steps, Hooks hooks)
    : fileName_(std::move(fileName)), steps_(std::move(steps)), hooks_(std::move(hooks)) {}

// Returns false so that Run can end with "return Fail(...)". Run's false therefore means either
// failed or still waiting, and status_ tells the two apart.
bool ScenarioRunner::Fail(const ScenarioStep& s, const std::string& why) {
    failure_ = "scenario " + fileName_ + ":" + std::to_string(s.line) + ": " + why;
    status_ = Status::Failed;
    return false;
}

// Fills got on a match as well as on a mismatch, for use in failure messages. Without a getPref
// hook each key counts as absent.
bool ScenarioRunner::PrefEquals(const std::string& key, const std::string& expected, std::string& got) const {
    auto stored = hooks_.getPref ? hooks_.getPref(key) : std::nullopt;
    if (!stored) {
        got = "absent";
        // An absent key reads as its default: 0, 0.0 or "".
        return expected.empty() || NumbersEqual(expected, "0");
    }
    got = stored->value + " (" + stored->type + ")";
    if (stored->type == "string") return stored->value == expected;
    // Integers are compared as text, so a stored "7" does not match an expected "007"; floats go
    // through the tolerance of NumbersEqual.
    if (stored->type == "int") return stored->value == expected;
    return NumbersEqual(stored->value, expected);
}

// Steps that complete at once run back to back within one call, and the first one that must wait
// ends it. An empty list passes on the first call.
ScenarioRunner::Status ScenarioRunner::Tick(Runtime& rt) {
    if (status_ != Status::Running) return status_;
    const double now = rt.time().unscaledTime;
    while (next_ < steps_.size()) {
        const ScenarioStep& s = steps_[next_];
        if (!stepStarted_) {
            stepStarted_ = true;
            // Set before Run, so a step sees an elapsed time of zero on its first pass; Hold
            // depends on that to press its key.
            stepStart_ = now;
            framesLeft_ = s.kind == Kind::Frames ? static_cast<long>(s.number) : 0;
        }
        bool done = Run(rt, s);
        // Must come before the test of done, since a failed step also returns false and would
        // otherwise be reported as Running.
        if (status_ == Status::Failed) return status_;
        if (!done) return Status::Running;
        ++next_;
        stepStarted_ = false;
    }
    status_ = Status::Passed;
    return status_;
}

bool ScenarioRunner::Run(Runtime& rt, const ScenarioStep& s) {
    const double elapsed = rt.time().unscaledTime - stepStart_;
    // Unscaled time only moves in whole frames; half a frame of slack avoids an extra frame from rounding.
    const double slack = rt.time().unscaledDeltaTime > 0 ? rt.time().unscaledDeltaTime * 0.5 : 1e-6;
    // Looked up afresh on each pass and not kept between frames, so until-active can notice an
    // object created while it waits.
    auto findObject = [&](const std::string& path) { return rt.FindPath(path); };
    switch (s.kind) {
        case Kind::Wait:
            return elapsed + slack >= s.number;
        case Kind::Frames:
            // "frames 2" sees 2, then 1, then 0, and completes on its third pass, after two frames
            // have run. "frames 0" completes at once.
            return framesLeft_-- <= 0;
        case Kind::Click: {
            GameObject* o = findObject(s.a);
            if (!o) return Fail(s, "click: no object at '" + s.a + "'");
            if (!o->activeInHierarchy()) return Fail(s, "click: '" + s.a + "' is inactive");
            std::string why;
            // Hooks are optional, and calling an empty std::function throws, so an absent one is
            // turned into a failed step.
            if (!hooks_.click) return Fail(s, "click: this build has no UI layer");
            if (!hooks_.click(*o, why)) return Fail(s, "click: '" + s.a + "' " + why);
            return true;
        }
        case Kind::Key: {
            if (!hooks_.key) return Fail(s, "key: this build has no input layer");
            // Second pass of a tap: the first pressed the key, set framesLeft_ to -1 and returned
            // false to let one frame run. Tick sets the count back to 0 for the next step.
            if (s.b == "tap" && framesLeft_ < 0) {
                hooks_.key(s.a, false);  // a tap is down for one frame, then up
                return true;
            }
            bool down = s.b != "up";
            if (!hooks_.key(s.a, down)) return Fail(s, "key: unknown key '" + s.a + "'");
            if (s.b == "tap") {
                framesLeft_ = -1;
                return false;
            }
            return true;
        }
        case Kind::Hold: {
            if (!hooks_.key) return Fail(s, "hold: this build has no input layer");
            // Pressed on the first pass only; later passes just watch the clock. A hold blocks the
            // steps after it, so a script that acts while a key is down uses "key NAME down" and a
            // later "up".
            if (elapsed == 0.0 && !hooks_.key(s.a, true)) return Fail(s, "hold: unknown key '" + s.a + "'");
            if (elapsed + slack >= s.number) {
                hooks_.key(s.a, false);
                return true;
            }
            return false;
        }
        case Kind::Drive: {
            std::string why;
            if (!hooks_.drive) return Fail(s, "drive: this build has no autopilot");
            if (!hooks_.drive(s.a == "autopilot", why)) return Fail(s, "drive " + s.a + ": " + why);
            return true;
        }
        case Kind::SetPref:
            if (!hooks_.setPref || !hooks_.setPref(s.a, s.b, s.c))
                return Fail(s, "set-pref " + s.a + " failed");
            return true;
        // The expect- steps look once, at the moment they are reached, and fail on a mismatch; a
        // state that takes time to arrive needs an until- step first.
        case Kind::ExpectPref: {
            std::string got;
            if (!PrefEquals(s.a, s.b, got))
                return Fail(s, "expected pref " + s.a + " = '" + s.b + "', found " + got);
            return true;
        }
        case Kind::ExpectScene:
            if (rt.activeScene().name() != s.a)
                return Fail(
                    s, "expected scene '" + s.a + "', the active scene is '" + rt.activeScene().name() + "'");
            return true;
        case Kind::ExpectActive:
        case Kind::ExpectInactive: {
            GameObject* o = findObject(s.a);
            if (!o) return Fail(s, "no object at '" + s.a + "'");
            bool want = s.kind == Kind::ExpectActive;
            if (o->activeInHierarchy() != want)
                return Fail(s, "expected '" + s.a + "' to be " + (want ? "active" : "inactive"));
            return true;
        }
        case Kind::ExpectText: {
            GameObject* o = findObject(s.a);
            if (!o) return Fail(s, "no object at '" + s.a + "'");
            auto text = hooks_.text ? hooks_.text(*o) : std::nullopt;
            // No text at all is a different failure from an empty text, which can match an
            // expected "".
            if (!text) return Fail(s, "'" + s.a + "' has no text");
            if (*text != s.b)
                return Fail(s, "expected text '" + s.b + "' at '" + s.a + "', found '" + *text + "'");
            return true;
        }
        case Kind::ExpectLog:
            if (!Log::Contains(s.a)) return Fail(s, "no log line contains '" + s.a + "'");
            return true;
        // The condition is tested before the timeout, so one that comes true on the last permitted
        // frame still passes.
        case Kind::UntilScene:
        case Kind::UntilPref:
        case Kind::UntilActive: {
            bool holds = false;
            std::string got;
            if (s.kind == Kind::UntilScene) {
                holds = rt.activeScene().name() == s.a;
                got = "the active scene is '" + rt.activeScene().name() + "'";
            } else if (s.kind == Kind::UntilPref) {
                holds = PrefEquals(s.a, s.b, got);
                got = s.a + " is " + got;
            } else {
                GameObject* o = findObject(s.a);
                holds = o && o->activeInHierarchy();
                got = o ? "it is inactive" : "there is no such object";
            }
            if (holds) return true;
            // Here the slack extends the limit: at 1/60 s a frame, a timeout of 1 still waits at
            // 60 frames and fails at 61. A timeout of 0 allows one more frame after the first
            // look.
            if (elapsed > s.number + slack)
                return Fail(s, "still waiting after " + std::to_string(s.number) + " s: " + got);
            return false;
        }
    }
    // Reached only by a kind outside the enum, as each case above returns.
    return true;
}

}  // namespace hh
