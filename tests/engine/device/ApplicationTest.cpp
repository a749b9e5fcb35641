/*
 * Checks which addresses the application agrees to open, that an accepted one reaches the opener
 * unchanged, and how opener processes are started and collected; it also covers the quit flag.
 * Application keeps its state in statics, so the fixture resets it before and after each test.
 * Some tests set a callback as the opener and record the address in memory. Others put a script
 * named xdg-open first on PATH, which writes down how it was called; its process must have
 * finished before those records are read.
 */
#include "engine/device/Application.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/device/DeviceService.h"

namespace hh {
namespace {

namespace fs = std::filesystem;

class ApplicationTest : public ::testing::Test {
  protected:
    void SetUp() override { Application::Reset(); }
    void TearDown() override {
        // Waits before the reset, so that no opener started by one test is still running in the
        // next.
        Application::WaitForOpeners();
        Application::Reset();
    }
};

TEST_F(ApplicationTest, QuitSetsTheFlagTheFrameLoopReads) {
    EXPECT_FALSE(Application::QuitRequested());
    Application::Quit();
    EXPECT_TRUE(Application::QuitRequested());
    Application::Reset();
    EXPECT_FALSE(Application::QuitRequested());
}

TEST_F(ApplicationTest, OnlyWebAndStoreAddressesReachTheOpenerAndThoseVerbatim) {
    struct Case {
        std::string address;
        bool allowed;
    };
    const Case cases[] = {
        {"https://example.com/", true},
        {"http://example.com/path?q=1&r=2", true},
        {"HTTPS://EXAMPLE.COM/UPPER", true},
        {"Market://details?id=com.harbor.haul", true},
        {"market://details?id=com.harbor.haul", true},
        {"market://search?q=pub:Harbor", true},
        {"https://user@example.com:8443/x#frag", true},
        // Shell metacharacters are only characters: the address is never read by a shell.
        {"https://example.com/a;b|c`d`$(e)&&f", true},
        {"https://example.com/?q=$(reboot)", true},
        {"https://example.com/'single'\"double\">out<in", true},
        {"https://example.com/\xc3\xa9t\xc3\xa9", true},
        {"", false},
        {"file:///etc/passwd", false},
        {"FILE:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"data:text/html,<script>alert(1)</script>", false},
        {"intent://scan/#Intent;scheme=zxing;end", false},
        {"ftp://example.com/", false},
        {"example.com", false},
        {"://example.com", false},
        {"-https://example.com", false},
        {"$(reboot)://example.com", false},
        {";rm -rf ~", false},
        {"https://example.com/a b", false},
        {"https://example.com/\nhttps://other.example", false},
        {"https://example.com/\x01", false},
        {"https://example.com/\x7f", false},
        {std::string("https://example.com/\0x", 22), false},
        {"https:example.com", false},
        {"https://", false},
        {"https:///path", false},
        {"https://user@/path", false},
        {"https://:443/", false},
        {"market:", false},
        {"market://", false},
        {"https://example.com/" + std::string(5000, 'a'), false},
    };
    std::vector<std::string> opened;
    Application::SetUrlOpener([&](const std::string& a) {
        opened.push_back(a);
        return true;
    });
    for (const auto& c : cases) {
        // A new capture for each address, so the counts below belong to this case alone.
        LogCapture log;
        opened.clear();
        const bool ok = Application::OpenURL(c.address);
        const std::string shown = c.address.substr(0, 60);
        EXPECT_EQ(ok, c.allowed) << shown;
        if (c.allowed) {
            // Guards opened[0] on the next line; a failure here ends the whole test and not just
            // this case.
            ASSERT_EQ(opened.size(), 1u) << shown;
            EXPECT_EQ(opened[0], c.address) << "verbatim";
            EXPECT_EQ(log.Warnings(), 0u) << shown;
            EXPECT_EQ(Application::UrlRefusal(c.address), "");
        } else {
            EXPECT_TRUE(opened.empty()) << shown;
            EXPECT_EQ(log.Warnings(), 1u) << "one line for a refusal: " << shown;
            EXPECT_EQ(log.Count("OpenURL refused"), 1u) << shown;
            EXPECT_NE(Application::UrlRefusal(c.address), "");
        }
    }
}

TEST_F(ApplicationTest, ARefusalLineCannotForgeFurtherLogLines) {
    LogCapture log;
    Application::SetUrlOpener([](const std::string&) { return true; });
    // The line break must be logged as the four characters \x0a, so the text after it cannot look
    // like an error line of its own.
    Application::OpenURL("javascript:x\nerror: forged line");
    const auto lines = log.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].find('\n'), std::string::npos);
    EXPECT_NE(lines[0].find("\\x0a"), std::string::npos);
}

// A stand-in xdg-open on PATH that writes down how it was called.
class FakeOpener {
  public:
    FakeOpener() {
        // mkdtemp writes the final name into its argument, so this has to be a writable array and
        // not a pointer to a literal.
        char tmpl[] = "/tmp/hh-open-XXXXXX";
        dir_ = mkdtemp(tmpl);
        const std::string script = dir_ + "/xdg-open";
        // $$ is the script's process id, so each call writes its own set of files. Inside $(...)
        // it still names the outer shell, which is why readlink sees the script's real stdout and
        // not the pipe of the substitution. If LEAK_FD is unset, descriptor 999 is looked up
        // instead; when that is not open, the result is empty.
        std::ofstream(script) << "#!/bin/sh\n"
                              << "f=" << dir_ << "/call.$$\n"
                              << "printf '%s' \"$#\" > \"$f.argc\"\n"
                              << "printf '%s' \"$1\" > \"$f.arg\"\n"
                              // Read before any redirection of our own changes the shell's descriptors.
                              << "o=$(readlink /proc/$$/fd/1)\n"
                              << "l=$(readlink /proc/$$/fd/${LEAK_FD:-999})\n"
                              << "printf '%s' \"$o\" > \"$f.stdout\"\n"
                              << "printf '%s' \"$l\" > \"$f.leak\"\n";
        chmod(script.c_str(), 0755);
        oldPath_ = getenv("PATH") ? getenv("PATH") : "";
        // The directory goes in front, so the script is found before a real xdg-open, and the rest
        // of PATH stays usable for tools such as readlink.
        setenv("PATH", (dir_ + ":" + oldPath_).c_str(), 1);
    }
    ~FakeOpener() {
        setenv("PATH", oldPath_.c_str(), 1);
        unsetenv("LEAK_FD");
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    const std::string& dir() const { return dir_; }

    struct Call {
        std::string argc, arg, stdoutTarget, leak;
    };
    // Finds calls by their .argc file; the extension has 5 characters, which are cut off to get
    // the common base name. Directory order is unspecified, so the result has no order either.
    std::vector<Call> Calls() const {
        std::vector<Call> calls;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            const std::string p = entry.path().string();
            if (entry.path().extension() != ".argc") continue;
            const std::string base = p.substr(0, p.size() - 5);
            calls.push_back(
                {Read(base + ".argc"), Read(base + ".arg"), Read(base + ".stdout"), Read(base + ".leak")});
        }
        return calls;
    }

  private:
    // A file that cannot be opened reads as an empty string.
    static std::string Read(const std::string& path) {
        std::ifstream in(path);
        std::stringstream ss;
        ss << in.rdbuf();
        std::string s = ss.str();
        while (!s.empty() && s.back() == '\n') s.pop_back();
        return s;
    }
    std::string dir_;
    std::string oldPath_;
};

TEST_F(ApplicationTest, TheSystemOpenerPassesShellMetacharactersLiterallyAsOneArgument) {
    FakeOpener fake;
    const std::string d = fake.dir();
    // A shell that evaluated one of the first four would create a pwned file. They use ${IFS},
    // which a shell expands to whitespace, because an address with a real space is refused before
    // it gets to the opener.
    const std::vector<std::string> addresses = {
        "https://example.com/?a=1;touch${IFS}" + d + "/pwned1",
        "https://example.com/$(touch${IFS}" + d + "/pwned2)",
        "https://example.com/`touch${IFS}" + d + "/pwned3`",
        "https://example.com/|touch${IFS}" + d + "/pwned4&&touch${IFS}" + d + "/pwned5",
        "market://details?id=com.harbor.haul&x='\"",
    };
    // A file of ours left open without close-on-exec: the opener must not get it.
    const std::string secret = d + "/secret";
    // Opened without O_CLOEXEC, so a child would inherit it by default. Its number is handed over
    // in LEAK_FD so that the script can look at that same descriptor.
    const int fd = open(secret.c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    setenv("LEAK_FD", std::to_string(fd).c_str(), 1);

    for (const auto& a : addresses) EXPECT_TRUE(Application::OpenURL(a)) << a;
    // The scripts must have ended before their files are read and before the descriptor is closed.
    Application::WaitForOpeners();
    close(fd);

    const auto calls = fake.Calls();
    ASSERT_EQ(calls.size(), addresses.size());
    std::vector<std::string> got;
    for (const auto& c : calls) {
        EXPECT_EQ(c.argc, "1");
        EXPECT_EQ(c.stdoutTarget, "/dev/null");
        // Compares the target and not just whether the number is open, since the script's shell
        // may use the same number for a file of its own.
        EXPECT_NE(c.leak, secret) << "our open file reached the opener";
        got.push_back(c.arg);
    }
    // The calls come back in no fixed order, so both lists are sorted before they are compared.
    std::sort(got.begin(), got.end());
    auto want = addresses;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
    for (int i = 1; i <= 5; ++i) EXPECT_FALSE(fs::exists(d + "/pwned" + std::to_string(i))) << i;
}

TEST_F(ApplicationTest, TheDeviceServiceReapsFinishedOpeners) {
    FakeOpener fake;
    Runtime runtime;
    runtime.AddService(std::make_unique<DeviceService>());
    ASSERT_TRUE(Application::OpenURL("https://example.com/"));
    EXPECT_EQ(Application::RunningOpeners(), 1u);
    // The opener finishes on its own time; frames collect it without ever blocking on it.
    for (int i = 0; i < 20000 && Application::RunningOpeners() > 0; ++i) {
        runtime.Frame(1.0f / 60.0f);
        // With up to 20000 rounds of at least 1 ms, the loop gives the script about 20 seconds
        // before the check below fails.
        usleep(1000);
    }
    EXPECT_EQ(Application::RunningOpeners(), 0u);
    EXPECT_EQ(fake.Calls().size(), 1u);
}

TEST_F(ApplicationTest, AMissingOpenerIsOneLineAndNoCrash) {
    char tmpl[] = "/tmp/hh-empty-XXXXXX";
    const std::string empty = mkdtemp(tmpl);
    const std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
    // PATH now holds nothing but an empty directory, so no xdg-open can be found. The old value is
    // put back before the checks.
    setenv("PATH", empty.c_str(), 1);
    LogCapture log;
    EXPECT_FALSE(Application::OpenURL("https://example.com/"));
    setenv("PATH", oldPath.c_str(), 1);
    rmdir(empty.c_str());
    EXPECT_EQ(log.Count("OpenURL could not start xdg-open"), 1u);
    // The failed start is already known when OpenURL returns false, and it leaves no opener to be
    // collected later.
    EXPECT_EQ(Application::RunningOpeners(), 0u);
}

TEST_F(ApplicationTest, PlatformHasAName) {
    EXPECT_FALSE(Application::Platform().empty());
}

}  // namespace
}  // namespace hh
