// The content check: every file of a content directory, each problem once, counted.
#include <algorithm>

#include "engine/data/ContentChecker.h"
#include "tests/engine/data/TestComponents.h"

namespace hh::test {
namespace {

TEST_F(DataTest, CheckerPassesGoodContent) {
    LogCapture log;
    EXPECT_EQ(CheckContent(FixtureContent(), registry), 0);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(DataTest, CheckerCountsEveryProblemOnce) {
    TempContent content;
    content.Write("build.json", R"({"scenes": ["One", "Two", "Three", "One"]})");
    content.Write(
        "scenes/One.json",
        R"({"scene": "One", "objects": [{"id": "a", "template": "crate"}, {"id": "b", "components": [{"type": "Wheel"}]}]})");
    content.Write("scenes/Two.json", R"({"scene": "Two", "objects": [{"id": "a", "template": "crate"}]})");
    content.Write("scenes/Bad.json", R"({"scene": "Bad", "objects": [{"id": "x", "parent": "y"}]})");
    content.Write(
        "templates/crate.json",
        R"({"template": "crate", "objects": [{"id": "crate", "components": [{"type": "Counter", "count": "many"}]}]})");
    content.Write("templates/unused.json",
                  R"({"template": "unused", "objects": [{"id": "p"}, {"id": "q"}]})");
    LogCapture log;
    int problems = CheckContent(content.dir().string(), registry);
    auto lines = Errors(log);
    std::sort(lines.begin(), lines.end());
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
    EXPECT_EQ(problems, static_cast<int>(lines.size()));
}

}  // namespace
}  // namespace hh::test
