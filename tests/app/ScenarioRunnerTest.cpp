/*
 * Tests the scenario parser, the runner that plays parsed steps against a Runtime, and the
 * command-line parser. The parse tests compare step fields or look for a fragment of the error
 * text. The ScenarioRun fixture supplies hooks that work on its own members, and its RunText
 * alternates runner.Tick with rt.Frame until the runner stops reporting Running.
 */
#include "app/ScenarioRunner.h"

#include <gtest/gtest.h>

#include <map>

#include "app/Options.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace hh {
namespace {

struct BadLine {
    const char* text;
    const char* fragment;
};

TEST(ScenarioParse, RejectsBadLinesNamingFileAndLine) {
    const BadLine cases[] = {
        {"wait soon", "x.scenario:2: wait needs a number of seconds"},
        {"frames 2.5", "x.scenario:2: frames needs a whole number"},
        {"key Escape twice", "key mode must be tap, down or up"},
        {"set-pref Level int three", "'three' is not an int"},
        {"set-pref Level bool 1", "set-pref needs KEY int|float|string VALUE"},
        {"until-scene Game Over", "until-scene needs a scene name and a timeout"},
        {"drive fast", "drive must be 'autopilot' or 'off'"},
        {"jump 3", "unknown step 'jump'"},
        {"click", "click needs an object path"},
    };
    for (const auto& c : cases) {
        std::string error;
        auto steps = ScenarioRunner::Parse(std::string("# header\n") + c.text + "\n", "x.scenario", error);
        EXPECT_FALSE(steps) << c.text;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << c.text << " -> " << error;
    }
}

TEST(ScenarioParse, KeepsSpacesInNamesAndTexts) {
    std::string error;
    auto steps = ScenarioRunner::Parse(
        "expect-scene Main Menu   # comment\nuntil-scene Game Over 30\nexpect-pref 1 1 0\n"
        "expect-text Canvas/Time 59Sec\nuntil-pref GameOver LevelComplete 400\nset-pref Name string a b#c\n"
        "expect-text Hud/Time \" 85 Sec\"\n",
        "s", error);
    ASSERT_TRUE(steps) << error;
    ASSERT_EQ(steps->size(), 7u);
    // Quotes keep the leading space and are not part of the value themselves.
    EXPECT_EQ((*steps)[6].b, " 85 Sec");
    // The # after a space starts a comment and the blanks before it are dropped, while the #
    // inside b#c below stays in the value.
    EXPECT_EQ((*steps)[0].a, "Main Menu");
    // The last word is the timeout and the rest is the name, so "Game Over 30" splits into "Game
    // Over" and 30.
    EXPECT_EQ((*steps)[1].a, "Game Over");
    EXPECT_DOUBLE_EQ((*steps)[1].number, 30.0);
    // A pref key ends at the first space: "1 1 0" is key "1" and value "1 0".
    EXPECT_EQ((*steps)[2].a, "1");
    EXPECT_EQ((*steps)[2].b, "1 0");
    EXPECT_EQ((*steps)[3].b, "59Sec");
    EXPECT_EQ((*steps)[4].b, "LevelComplete");
    EXPECT_EQ((*steps)[5].c, "a b#c");
}

// A runtime with an in-memory pref map and a recorded key log stands in for the game.
class ScenarioRun : public ::testing::Test {
  protected:
    // One runtime serves each RunText call of a test, so objects, prefs and recorded keys carry
    // over from one scenario to the next.
    Runtime rt;
    std::map<std::string, ScenarioRunner::StoredPref> prefs;
    std::vector<std::pair<std::string, bool>> keys;
    int clicks = 0;

    // The lambdas capture this, so a runner must not outlive the fixture. No autopilot is
    // supplied, and the "drive autopilot" failure case depends on that.
    ScenarioRunner::Hooks MakeHooks() {
        ScenarioRunner::Hooks h;
        h.click = [this](GameObject&, std::string&) { return ++clicks, true; };
        h.key = [this](const std::string& k, bool down) {
            keys.emplace_back(k, down);
            return k != "Nope";
        };
        h.getPref = [this](const std::string& k) -> std::optional<ScenarioRunner::StoredPref> {
            auto it = prefs.find(k);
            if (it == prefs.end()) return std::nullopt;
            return it->second;
        };
        h.setPref = [this](const std::string& k, const std::string& t, const std::string& v) {
            prefs[k] = {t, v};
            return true;
        };
        return h;
    }

    // Runs the scenario to its end; returns the status and counts the frames it took.
    ScenarioRunner::Status RunText(const std::string& text, int& frames, std::string& failure) {
        std::string error;
        auto steps = ScenarioRunner::Parse(text, "t.scenario", error);
        EXPECT_TRUE(steps) << error;
        ScenarioRunner runner("t.scenario", *steps, MakeHooks());
        frames = 0;
        ScenarioRunner::Status st;
        // Tick comes first, so a step sees what the previous frame left and a scenario that ends
        // at once takes 0 frames. The cap ends a scenario that does not finish by itself; st is
        // then still Running, which fails the callers' checks.
        while ((st = runner.Tick(rt)) == ScenarioRunner::Status::Running && frames < 100000) {
            rt.Frame(1.0f / 60.0f);
            ++frames;
        }
        failure = runner.failure();
        return st;
    }
};

TEST_F(ScenarioRun, WaitsAndFramesTakeTheirFrames) {
    int frames = 0;
    std::string failure;
    EXPECT_EQ(RunText("wait 1.5\nframes 10\n", frames, failure), ScenarioRunner::Status::Passed);
    // 1.5 s at 60 frames a second is 90 frames. The total is compared exactly, so moving from one
    // step to the next may not cost a frame.
    EXPECT_EQ(frames, 90 + 10);
}

TEST_F(ScenarioRun, PrefsAndKeys) {
    int frames = 0;
    std::string failure;
    // A missing pref passes against 0 here, although one expected to be 4 fails as absent in
    // FailuresNameTheLine.
    auto st = RunText(
        "set-pref Level int 3\nexpect-pref Level 3\nexpect-pref Missing 0\nkey Escape tap\nhold Up 0.5\n",
        frames, failure);
    EXPECT_EQ(st, ScenarioRunner::Status::Passed) << failure;
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[0], (std::pair<std::string, bool>{"Escape", true}));
    EXPECT_EQ(keys[1], (std::pair<std::string, bool>{"Escape", false}));
    EXPECT_EQ(keys[2], (std::pair<std::string, bool>{"Up", true}));
    EXPECT_EQ(keys[3], (std::pair<std::string, bool>{"Up", false}));
}

TEST_F(ScenarioRun, FailuresNameTheLine) {
    // An inactive Canvas lets the click, expect-active and until-active cases below find the
    // object and still fail.
    rt.CreateObject("Canvas")->SetActive(false);
    struct Case {
        const char* text;
        const char* fragment;
    };
    const Case cases[] = {
        {"expect-pref Level 4\n", "t.scenario:1: expected pref Level = '4', found absent"},
        {"wait 0.1\nexpect-scene Main Menu\n", "t.scenario:2: expected scene 'Main Menu'"},
        {"click Canvas\n", "click: 'Canvas' is inactive"},
        {"click Nowhere/Button\n", "click: no object at 'Nowhere/Button'"},
        {"expect-active Canvas\n", "expected 'Canvas' to be active"},
        {"until-active Canvas 0.5\n", "t.scenario:1: still waiting after"},
        {"key Nope tap\n", "unknown key 'Nope'"},
        {"expect-log this line was never written\n", "no log line contains"},
        {"drive autopilot\n", "no autopilot"},
    };
    for (const auto& c : cases) {
        int frames = 0;
        std::string failure;
        EXPECT_EQ(RunText(c.text, frames, failure), ScenarioRunner::Status::Failed) << c.text;
        EXPECT_NE(failure.find(c.fragment), std::string::npos) << c.text << " -> " << failure;
    }
}

TEST_F(ScenarioRun, UntilStepsStopWhenTheyHold) {
    rt.CreateObject("Panel")->SetActive(false);
    int frames = 0;
    std::string failure;
    std::string error;
    auto steps = ScenarioRunner::Parse("until-active Panel 5\nexpect-log panel shown\n", "u", error);
    ASSERT_TRUE(steps);
    ScenarioRunner runner("u", *steps, MakeHooks());
    // With frames at 30 the first step is still waiting; the body then shows the panel, writes the
    // log line and runs one more frame. The next Tick passes both steps, which leaves the count at
    // 31.
    while (runner.Tick(rt) == ScenarioRunner::Status::Running && frames < 1000) {
        if (frames == 30) {
            rt.FindPath("Panel")->SetActive(true);
            Log::Info("panel shown");
        }
        rt.Frame(1.0f / 60.0f);
        ++frames;
    }
    // The loop discards the passing status, so this asks a finished runner again, which must
    // repeat its result.
    EXPECT_EQ(runner.Tick(rt), ScenarioRunner::Status::Passed) << runner.failure();
    EXPECT_EQ(frames, 31);
}

TEST(Options, FlagsAndBadValues) {
    auto ok = ParseOptions({"--headless", "--frames", "10", "--data-dir", "/tmp/x", "--ads", "random:7",
                            "--scene", "Main Menu"});
    ASSERT_TRUE(ok.options) << ok.error;
    EXPECT_TRUE(ok.options->headless);
    EXPECT_EQ(*ok.options->frames, 10);
    EXPECT_EQ(ok.options->scene, "Main Menu");
    EXPECT_EQ(ok.options->ads, "random:7");
    EXPECT_EQ(ParseOptions({"prefs", "--data-dir", "d"}).options->command, Options::Command::Prefs);

    // Besides bad values, the list holds a flag whose value is missing, two run limits that
    // exclude each other, and a play flag given to prefs.
    const std::vector<std::vector<std::string>> bad = {
        {"--frames", "ten"},
        {"--frame-step", "0"},
        {"--seconds"},
        {"--ads", "always"},
        {"--bogus"},
        {"launch"},
        {"--seconds", "1", "--frames", "2"},
        {"prefs", "--headless"},
    };
    for (const auto& args : bad) {
        auto r = ParseOptions(args);
        EXPECT_FALSE(r.options) << args[0];
        EXPECT_FALSE(r.error.empty());
    }
}

// What a run is given must be what it can use: the frame step as the float the frames take, a scenario that
// names a file, play flags only for play, and `prefs set` values that fit their type.
TEST(Options, ValuesAreCheckedAsTheyAreUsed) {
    struct Case {
        std::vector<std::string> args;
        const char* fragment;  // nullptr: accepted
    };
    // As a float 1e-300 becomes 0 and 1e-45 a denormal, while 1e-9 is an ordinary float that is
    // refused all the same. 99999999999 exceeds the 32-bit limit of 2147483647, and 1e39 exceeds
    // the largest float, about 3.4e38. An empty value is fine for a string pref, but an empty key
    // is not.
    const Case cases[] = {
        {{"--frame-step", "1e-300"}, "--frame-step '1e-300'"},
        {{"--frame-step", "1e-45"}, "--frame-step '1e-45'"},
        {{"--frame-step", "1e-9"}, "--frame-step '1e-9'"},
        {{"--frame-step", "0.02"}, nullptr},
        {{"--frame-step", "1"}, nullptr},
        {{"--scenario", ""}, "--scenario needs a file"},
        {{"--screenshot", ""}, "--screenshot needs a file"},
        {{"--window", "800x480"}, nullptr},
        {{"--window", "800"}, "--window '800'"},
        {{"--window", "10x10"}, "--window '10x10'"},
        {{"--window", "99999x480"}, "--window '99999x480'"},
        {{"prefs", "--frame-step", "0.1"}, "--frame-step is a play option"},
        {{"prefs", "--autopilot"}, "--autopilot is a play option"},
        {{"prefs", "--content", "c"}, "--content is not an option of prefs"},
        {{"check-content", "--frames", "3"}, "--frames is a play option"},
        {{"check-content", "--data-dir", "d"}, "--data-dir is not an option of check-content"},
        {{"check-content", "--content", "c"}, nullptr},
        {{"prefs", "set", "Level", "int", "3", "--data-dir", "d"}, nullptr},
        {{"prefs", "set", "Name", "string", ""}, nullptr},
        {{"prefs", "set", "Level", "int", "3.5"}, "'3.5' is not an int"},
        {{"prefs", "set", "Level", "int", "99999999999"}, "'99999999999' is not an int"},
        {{"prefs", "set", "Speed", "float", "1e39"}, "'1e39' is not a float"},
        {{"prefs", "set", "Level", "bool", "1"}, "KEY int|float|string VALUE"},
        {{"prefs", "set", "Level", "int"}, "KEY int|float|string VALUE"},
        {{"prefs", "set", "", "int", "1"}, "KEY int|float|string VALUE"},
        {{"prefs", "get"}, "unknown prefs command 'get'"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const auto& a : c.args) shown += a + " ";
        auto r = ParseOptions(c.args);
        if (!c.fragment) {
            EXPECT_TRUE(r.options) << shown << "-> " << r.error;
            continue;
        }
        EXPECT_FALSE(r.options) << shown;
        EXPECT_NE(r.error.find(c.fragment), std::string::npos) << shown << "-> " << r.error;
    }
    auto set = ParseOptions({"prefs", "set", "Level", "int", "3"});
    ASSERT_TRUE(set.options);
    EXPECT_EQ(set.options->command, Options::Command::PrefsSet);
    EXPECT_EQ(set.options->setKey, "Level");
    EXPECT_EQ(set.options->setType, "int");
    EXPECT_EQ(set.options->setValue, "3");
    auto window = ParseOptions({"--window", "1024x600"});
    ASSERT_TRUE(window.options && window.options->window);
    EXPECT_EQ(window.options->window->width, 1024);
    EXPECT_EQ(window.options->window->height, 600);
    EXPECT_FLOAT_EQ(ParseOptions({"--frame-step", "0.02"}).options->frameStep, 0.02f);
}

TEST(ScenarioParse, TakesAByteOrderMarkAndRefusesCountsBeyondReach) {
    std::string error;
    // The literal is split after the byte order mark because a hex escape takes in each hex digit
    // that follows, and the f of frames is one.
    auto steps = ScenarioRunner::Parse(
        "\xEF\xBB\xBF"
        "frames 2\nwait 1\n",
        "bom.scenario", error);
    ASSERT_TRUE(steps) << error;
    ASSERT_EQ(steps->size(), 2u);
    EXPECT_EQ((*steps)[0].kind, ScenarioStep::Kind::Frames);

    // 9223372036854775808 is 2^63, one more than a signed 64-bit integer holds.
    for (const char* text : {"frames 1e20\n", "frames 9223372036854775808\n", "frames -1\n"}) {
        EXPECT_FALSE(ScenarioRunner::Parse(text, "big.scenario", error)) << text;
        EXPECT_NE(error.find("big.scenario:1: frames needs a whole number"), std::string::npos) << error;
    }
    // Seconds that large are no count: they only wait a very long time, and the runner must not overflow.
    EXPECT_TRUE(ScenarioRunner::Parse("wait 1e20\n", "w", error)) << error;
}

TEST(ScenarioParse, BinaryBytesReachTheLogEscaped) {
    std::string error;
    // The first word, up to the space, is five unprintable bytes. The explicit length of 11 covers
    // them, the space, junk and the newline.
    const std::string text = std::string("\x01\x02\xff\xfe\x7f junk\n", 11);
    EXPECT_FALSE(ScenarioRunner::Parse(text, "bin.scenario", error));
    // Capturing starts after Parse, so the one line counted is the one from Log::Error.
    LogCapture log;
    Log::Error(error);
    ASSERT_EQ(log.Lines().size(), 1u);
    const std::string line = log.Lines()[0];
    EXPECT_NE(line.find("unknown step '\\x01\\x02\\xff\\xfe\\x7f'"), std::string::npos) << line;
    for (unsigned char c : line) EXPECT_TRUE(c >= 0x20 && c < 0x7f) << line;
}

}  // namespace
}  // namespace hh
