// Where the data directory is, and creating it.
#include "engine/prefs/DataDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Log.h"
#include "tests/engine/prefs/PrefsTestFiles.h"

namespace hh {
namespace {

namespace fs = std::filesystem;

// A non-empty flag is returned as given, even when relative, with nothing appended. The two
// environment values are bases that get a suffix: "/x/data" gives "/x/data/harborhaul", and a
// trailing slash does not double the separator. With no usable value the result is an empty
// string.
TEST(DataDirectoryTest, ChoosesFlagThenXdgThenHome) {
    struct Case {
        const char* flag;
        const char* xdg;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/srv/hh", "/x", "/home/p", "/srv/hh"},
        {"rel/dir", nullptr, nullptr, "rel/dir"},
        {"", "/x/data", "/home/p", "/x/data/harborhaul"},
        {"", "/x/data/", "/home/p", "/x/data/harborhaul"},
        {"", "", "/home/p", "/home/p/.local/share/harborhaul"},          // set but empty counts as unset
        {"", "relative", "/home/p", "/home/p/.local/share/harborhaul"},  // not absolute: ignored
        {"", nullptr, "/home/p", "/home/p/.local/share/harborhaul"},
        {"", nullptr, nullptr, ""},
        {"", nullptr, "", ""},
    };
    for (const Case& c : cases) {
        // The null checks matter: a std::string cannot be built from or joined with a null char
        // pointer.
        SCOPED_TRACE(std::string(c.flag) + " | " + (c.xdg ? c.xdg : "<unset>") + " | " +
                     (c.home ? c.home : "<unset>"));
        EXPECT_EQ(DataDirectory::Choose(c.flag, c.xdg, c.home), c.expected);
    }
}

TEST(DataDirectoryTest, ResolveCreatesTheDirectoryWithItsParents) {
    test::TempDir dir;
    const std::string wanted = (dir.path() / "a" / "b" / "data").string();
    auto r = DataDirectory::Resolve(wanted);
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.path, wanted);
    EXPECT_TRUE(fs::is_directory(wanted));
    EXPECT_TRUE(DataDirectory::Resolve(wanted).ok());  // already there is fine

    // From the environment when no flag is given.
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    // Copied before setenv, which may invalidate the pointer getenv returned.
    const std::string saved = oldXdg ? oldXdg : "";
    setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
    // The environment is put back before the result is checked, because a failing ASSERT_TRUE
    // returns from the test at once and would leave the variable changed for later tests in this
    // process.
    r = DataDirectory::Resolve("");
    if (oldXdg)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.path, (dir.path() / "harborhaul").string());
    EXPECT_TRUE(fs::is_directory(r.path));
}

TEST(DataDirectoryTest, AFileInTheWayIsOneLineAndAnError) {
    test::TempDir dir;
    test::WriteBytes(dir.path() / "taken", "not a directory");
    // Two ways to be blocked: the wanted path is itself a file, or its parent is.
    for (const fs::path& wanted : {dir.path() / "taken", dir.path() / "taken" / "below"}) {
        SCOPED_TRACE(wanted.string());
        // A new capture for each path, so the count of one warning holds per call.
        LogCapture log;
        auto r = DataDirectory::Resolve(wanted.string());
        EXPECT_FALSE(r.ok());
        EXPECT_TRUE(r.path.empty());
        ASSERT_EQ(log.Warnings(), 1u);
        EXPECT_TRUE(log.Contains(wanted.string())) << log.Lines().at(0);
    }
    // Neither failed call may replace or alter the file.
    EXPECT_EQ(test::ReadBytes(dir.path() / "taken"), "not a directory");
}

}  // namespace
}  // namespace hh
