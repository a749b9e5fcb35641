// The executable as a player or a script meets it: what it is given on the command line, the exit status it
// ends with and the one line it says. Each case runs the real harborhaul in a child process from a fresh data
// directory (the full-disk case under a file-size limit, which needs no root and no special filesystem).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace hh {
namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;  // exit status, or 128 + signal
    std::string out, err;
};

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class ExecutableTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = fs::path(HH_BINARY_DIR) / "test-data" /
               ("exe." + std::string(info->name()) + "." + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
        data = root / "data";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // Runs the game with `args`; with `fileSizeLimit` no file it writes may grow past that many bytes (the
    // write fails as on a full disk instead of the process being stopped). Only a `windowed` run sees the
    // display.
    Outcome Run(const std::vector<std::string>& args, std::optional<rlim_t> fileSizeLimit = std::nullopt,
                bool windowed = false) {
        const fs::path outFile = root / "stdout", errFile = root / "stderr";
        std::vector<std::string> argv = {std::string(HH_BINARY_DIR) + "/app/harborhaul"};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> raw;
        for (auto& a : argv) raw.push_back(a.data());
        raw.push_back(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int o = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int e = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(o, 1);
            ::dup2(e, 2);
            if (!windowed) ::unsetenv("DISPLAY");
            if (fileSizeLimit) {
                ::signal(SIGXFSZ, SIG_IGN);
                rlimit limit{*fileSizeLimit, *fileSizeLimit};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
            ::execv(raw[0], raw.data());
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        Outcome r;
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        r.out = Slurp(outFile);
        r.err = Slurp(errFile);
        return r;
    }
    fs::path Write(const std::string& name, const std::string& bytes) {
        const fs::path p = root / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
    std::vector<std::string> Headless(std::vector<std::string> more) {
        std::vector<std::string> args = {"--headless", "--data-dir", data.string()};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }

    fs::path root, data;
};

TEST_F(ExecutableTest, ScenarioFilesThatCheckNothingOrCannotBeReadAreBadInput) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        const char* says;
    };
    const fs::path emptyFile = Write("empty.scenario", "# only a comment\n\n");
    const fs::path bom = Write("bom.scenario",
                               "\xEF\xBB\xBF"
                               "frames 2\n");
    const fs::path huge = Write("huge.scenario", "frames 1e20\n");
    const fs::path binary = Write("binary.scenario", std::string("\x7f"
                                                                 "ELF\x02\x01\x01\x00\xff\xfe",
                                                                 10));
    const Case cases[] = {
        {"a directory", {"--scenario", root.string()}, 2, "is a directory"},
        {"/dev/null", {"--scenario", "/dev/null"}, 2, "has no steps"},
        {"comments only", {"--scenario", emptyFile.string()}, 2, "has no steps"},
        {"an empty name", {"--scenario", ""}, 2, "--scenario needs a file"},
        {"a missing file", {"--scenario", (root / "nope.scenario").string()}, 2, "cannot be read"},
        {"a byte order mark", {"--scenario", bom.string()}, 0, "passed (1 steps"},
        {"frames beyond reach", {"--scenario", huge.string()}, 2, "frames needs a whole number"},
        {"binary bytes",
         {"--scenario", binary.string()},
         2,
         "unknown step '\\x7fELF\\x02\\x01\\x01\\x00\\xff\\xfe'"},
        {"a denormal frame step", {"--frame-step", "1e-45", "--frames", "3"}, 2, "--frame-step '1e-45'"},
        {"a screenshot nowhere",
         {"--frames", "2", "--screenshot", (root / "no" / "x.png").string()},
         2,
         "cannot be written"},
        {"a screenshot onto a directory",
         {"--frames", "2", "--screenshot", root.string()},
         2,
         "cannot be written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome r = Run(Headless(c.args));
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        for (unsigned char ch : r.err) ASSERT_TRUE(ch == '\n' || (ch >= 0x20 && ch != 0x7f)) << r.err;
    }
}

TEST_F(ExecutableTest, PrefsLooksWithoutChangingAnythingAndSaysWhenItCannot) {
    // A mistyped data directory is not made.
    const fs::path typo = root / "dtaa";
    Outcome r = Run({"prefs", "--data-dir", typo.string()});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("there is no data directory"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(typo));

    // A store that cannot be used stays where and as it is, and no fresh one appears.
    fs::create_directories(data);
    const std::string junk(5000, 'j');
    Write("data/prefs.sqlite", junk);
    r = Run({"prefs", "--data-dir", data.string()});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("cannot read"), std::string::npos) << r.err;
    EXPECT_EQ(Slurp(data / "prefs.sqlite"), junk);
    EXPECT_EQ(std::distance(fs::directory_iterator(data), fs::directory_iterator()), 1);

    // Play flags are no options of the commands.
    r = Run({"prefs", "--data-dir", data.string(), "--frames", "3"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--frames is a play option"), std::string::npos) << r.err;
    r = Run({"check-content", "--headless"});
    EXPECT_EQ(r.status, 2);
}

TEST_F(ExecutableTest, PrefsSetStoresOneCheckedKey) {
    Outcome r = Run({"prefs", "set", "UnlockedLevel", "int", "7", "--data-dir", data.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "UnlockedLevel\tint\t7\n");
    r = Run({"prefs", "set", "MusicVolume", "float", "0.25", "--data-dir", data.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    r = Run({"prefs", "set", "UnlockedLevel", "int", "7.5", "--data-dir", data.string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("'7.5' is not an int"), std::string::npos) << r.err;
    r = Run({"prefs", "--data-dir", data.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "MusicVolume\tfloat\t0.25\nUnlockedLevel\tint\t7\n");
}

TEST_F(ExecutableTest, AFullDiskIsSaidAtExitAndFailsAHeadlessRun) {
    // A first run banks 150; the second may not grow any file past 64 KiB, and earns more than fits.
    const fs::path first = Write("first.scenario", "set-pref TotalEarning int 150\nframes 2\n");
    ASSERT_EQ(Run(Headless({"--scenario", first.string()})).status, 0);
    const fs::path scenario = Write("earn.scenario", "set-pref TotalEarning int 900\nset-pref Notes string " +
                                                         std::string(200 * 1024, 'n') +
                                                         "\nframes 3\nexpect-pref TotalEarning 900\n");
    const Outcome r = Run(Headless({"--scenario", scenario.string()}), 64 * 1024);
    EXPECT_EQ(r.status, 3) << r.err.substr(0, 2000);
    EXPECT_NE(r.err.find("passed"), std::string::npos);
    EXPECT_NE(r.err.find("are lost: Notes, TotalEarning"), std::string::npos) << r.err.substr(0, 2000);
    // What the store held before the run is all still there.
    const Outcome look = Run({"prefs", "--data-dir", data.string()});
    ASSERT_EQ(look.status, 0) << look.err;
    EXPECT_NE(look.out.find("TotalEarning\tint\t150\n"), std::string::npos) << look.out;
    EXPECT_EQ(look.out.find("Notes"), std::string::npos) << look.out;
}

TEST_F(ExecutableTest, TheLogEndsWithTheFrameTimesOfTheLastSceneAndOfTheRun) {
    const fs::path scenario = Write("short.scenario", "frames 5\nexpect-scene Level2\n");
    for (const std::vector<std::string>& how : {std::vector<std::string>{"--scenario", scenario.string()},
                                                std::vector<std::string>{"--frames", "5"}}) {
        std::vector<std::string> args = Headless({"--scene", "Level2"});
        args.insert(args.end(), how.begin(), how.end());
        const Outcome r = Run(args);
        ASSERT_EQ(r.status, 0) << how[0] << ": " << r.err.substr(0, 2000);
        const std::string log = Slurp(data / "harborhaul.log");
        EXPECT_NE(log.find("Frame times in 'Level2': "), std::string::npos) << how[0] << ":\n" << log;
        EXPECT_NE(log.find("Frame times over the whole run: "), std::string::npos) << how[0];
    }
}

// A windowed start keeps what Auto picked in the preferences and the next start uses it without measuring;
// a foreign value under the key (a number) gets one line, a new measurement and the key back as a pick.
TEST_F(ExecutableTest, AWindowedStartKeepsTheAutoPickForTheNext) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY: a windowed run needs a display (Xvfb)";
    const std::vector<std::string> windowed = {"--data-dir", data.string(), "--frames",
                                               "4",          "--window",    "320x180"};
    auto start = [&] {
        const Outcome r = Run(windowed, std::nullopt, true);
        EXPECT_EQ(r.status, 0) << r.err.substr(0, 2000);
        return Slurp(data / "harborhaul.log");
    };
    auto stored = [&] { return Run({"prefs", "--data-dir", data.string()}).out; };

    std::string log = start();
    ASSERT_NE(log.find("Auto quality picked"), std::string::npos) << log;
    const std::string kept = stored();
    EXPECT_NE(kept.find("GraphicsAutoPick\tstring\t"), std::string::npos) << kept;
    EXPECT_NE(kept.find(";320x180, "), std::string::npos) << kept;

    log = start();
    EXPECT_EQ(log.find("Auto quality picked"), std::string::npos) << log;
    EXPECT_NE(log.find("as measured before under the same conditions"), std::string::npos) << log;
    EXPECT_EQ(stored(), kept);

    ASSERT_EQ(Run({"prefs", "set", "GraphicsAutoPick", "int", "3", "--data-dir", data.string()}).status, 0);
    log = start();
    EXPECT_NE(log.find("the stored GraphicsAutoPick 'int 3' is not a quality pick"), std::string::npos)
        << log;
    EXPECT_NE(log.find("Auto quality picked"), std::string::npos) << log;
    EXPECT_NE(stored().find("GraphicsAutoPick\tstring\t"), std::string::npos);
}

}  // namespace
}  // namespace hh
