// The content check: every file of a content directory, each problem once, counted.
#include <algorithm>
#include <filesystem>

#include "engine/data/ContentChecker.h"
#include "tests/engine/data/TestComponents.h"

namespace hh::test {
namespace {

TEST_F(DataTest, CheckerPassesGoodContent) {
    LogCapture log;
    // The log must be empty as well, so good content may not even cause a warning.
    EXPECT_EQ(CheckContent(FixtureContent(), registry), 0);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(DataTest, CheckerCountsEveryProblemOnce) {
    TempContent content;
    // Two of the six problems start here: One is repeated and Three has no file. The scene Bad is
    // not listed, yet its file is checked all the same.
    content.Write("build.json", R"({"scenes": ["One", "Two", "Three", "One"]})");
    content.Write(
        "scenes/One.json",
        R"({"scene": "One", "objects": [{"id": "a", "template": "crate"}, {"id": "b", "components": [{"type": "Wheel"}]}]})");
    // Uses the same broken template as scene One. The error belongs to the template's file and
    // must be counted there once, not again for each scene that uses it.
    content.Write("scenes/Two.json", R"({"scene": "Two", "objects": [{"id": "a", "template": "crate"}]})");
    content.Write("scenes/Bad.json", R"({"scene": "Bad", "objects": [{"id": "x", "parent": "y"}]})");
    content.Write(
        "templates/crate.json",
        R"({"template": "crate", "objects": [{"id": "crate", "components": [{"type": "Counter", "count": "many"}]}]})");
    // No scene refers to this template, and it must still be read.
    content.Write("templates/unused.json",
                  R"({"template": "unused", "objects": [{"id": "p"}, {"id": "q"}]})");
    LogCapture log;
    int problems = CheckContent(content.dir().string(), registry);
    auto lines = Errors(log);
    // Sorted so that the test does not depend on the order in which the files are visited.
    std::sort(lines.begin(), lines.end());
    // Comparing the whole list also catches a repeated line or a follow-up error that should not
    // be there.
    EXPECT_EQ(
        lines,
        (std::vector<std::string>{
            R"(content/build.json: scene "One" is listed twice)",
            R"(content/build.json: scene "Three" is listed but no scene file has that name)",
            R"(content/scenes/Bad.json: object "x" field "parent": "y" is not an object of this file)",
            R"(content/scenes/One.json: object "b" component "Wheel": unknown component type)",
            R"(content/templates/crate.json: object "crate" component "Counter" field "count": expected a whole number)",
            R"(content/templates/unused.json: a template needs exactly one root object (one without "parent"), found 2: "p" "q")",
        }));
    // The returned count must match the number of logged errors.
    EXPECT_EQ(problems, static_cast<int>(lines.size()));
}

// The checker reads the settings files too, and a number beyond double range anywhere is one counted problem.
TEST_F(DataTest, CheckerReadsSettingsFilesAndSurvivesHugeNumbers) {
    TempContent content;
    std::filesystem::create_directories(content.dir() / "settings");
    content.Write("build.json", R"({"scenes": ["One"]})");
    // 1e999 is above the largest double, about 1.8e308, so the parser refuses it and the file
    // counts as invalid JSON. The 2e308 in the template is just past the same limit.
    content.Write("scenes/One.json",
                  "{\"scene\": \"One\", \"objects\": [{\"id\": \"a\", \"scale\": 1e999}]}");
    content.Write("templates/crate.json",
                  "{\"template\": \"crate\",\n\"objects\": [{\"id\": \"c\", \"scale\": 2e308}]}");
    content.Write("settings/ads.json", "{\n  \"admobApId\": 1e999\n}");
    content.Write("settings/other.json", "{\"a\": [1, 2,]}");
    LogCapture log;
    EXPECT_EQ(CheckContent(content.dir().string(), registry), 4);
    auto lines = Errors(log);
    std::sort(lines.begin(), lines.end());
    ASSERT_EQ(lines.size(), 4u);
    // rfind with position 0 returns 0 exactly when the line starts with the text. The parser's own
    // wording after the prefix is left open.
    EXPECT_EQ(lines[0].rfind("content/scenes/One.json:1: invalid JSON: ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("content/settings/ads.json:2: invalid JSON: ", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind("content/settings/other.json:1: invalid JSON: ", 0), 0u) << lines[2];
    EXPECT_EQ(lines[3].rfind("content/templates/crate.json:2: invalid JSON: ", 0), 0u) << lines[3];
}

}  // namespace
}  // namespace hh::test
