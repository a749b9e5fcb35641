#pragma once
// Runs a scenario file against a running game: one step a line, advanced between frames.
//
//   wait 1.5 | frames 10 | click PATH | key NAME tap|down|up | hold NAME 2.0 | drive autopilot|off
//   set-pref KEY int|float|string VALUE | expect-pref KEY VALUE | expect-scene NAME
//   expect-active PATH | expect-inactive PATH | expect-text PATH TEXT (or "TEXT" to keep spaces) | expect-log
//   TEXT until-scene NAME SECONDS | until-pref KEY VALUE SECONDS | until-active PATH SECONDS
//
// Paths are object names joined by '/' from a root of the active scene (then the surviving objects).
// What the runner can do to the game (click, keys, prefs, texts, autopilot) comes in through Hooks, so the
// runner itself knows no widgets or stores.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace hh {

class Runtime;
class GameObject;

struct ScenarioStep {
    enum class Kind {
        Wait,
        Frames,
        Click,
        Key,
        Hold,
        Drive,
        SetPref,
        ExpectPref,
        ExpectScene,
        ExpectActive,
        ExpectInactive,
        ExpectText,
        ExpectLog,
        UntilScene,
        UntilPref,
        UntilActive
    };
    Kind kind;
    int line = 0;
    std::string a, b, c;  // operands as the step needs them (path, key, value, type...)
    double number = 0.0;  // seconds or frames
};

class ScenarioRunner {
  public:
    struct StoredPref {
        std::string type;  // "int", "float", "string"
        std::string value;
    };
    struct Hooks {
        // Presses a button; false with a reason when it is missing, inactive or not interactable.
        std::function<bool(GameObject&, std::string& why)> click;
        // Key events go through the input layer: down == false is a release.
        std::function<bool(const std::string& keyName, bool down)> key;
        std::function<std::optional<std::string>(GameObject&)> text;
        std::function<bool(bool on, std::string& why)> drive;
        std::function<std::optional<StoredPref>(const std::string& key)> getPref;
        std::function<bool(const std::string& key, const std::string& type, const std::string& value)>
            setPref;
    };

    // The most frames one `frames` step may ask for.
    static constexpr long kMaxFrames = 1'000'000'000;

    // Parses the file; on failure returns nullopt and sets `error` to one line naming file and line.
    static std::optional<std::vector<ScenarioStep>> Parse(const std::string& text,
                                                          const std::string& fileName, std::string& error);

    ScenarioRunner(std::string fileName, std::vector<ScenarioStep> steps, Hooks hooks);

    enum class Status { Running, Passed, Failed };
    // Called before every frame: carries out the steps that need no frames and returns Running while a step
    // still waits for frames to pass.
    Status Tick(Runtime& runtime);
    // One line naming the file and line of the failed step.
    const std::string& failure() const { return failure_; }
    size_t stepCount() const { return steps_.size(); }

  private:
    bool Fail(const ScenarioStep& s, const std::string& why);
    // Runs step s; returns true when it is complete.
    bool Run(Runtime& rt, const ScenarioStep& s);
    bool PrefEquals(const std::string& key, const std::string& expected, std::string& got) const;

    std::string fileName_;
    std::vector<ScenarioStep> steps_;
    Hooks hooks_;
    size_t next_ = 0;
    bool stepStarted_ = false;
    double stepStart_ = 0.0;  // unscaled time when the current step began
    long framesLeft_ = 0;     // frames still to run; -1 marks a tapped key waiting for its release
    std::string failure_;
    Status status_ = Status::Running;
};

}  // namespace hh
