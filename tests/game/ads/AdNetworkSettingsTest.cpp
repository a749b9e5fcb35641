// The ad settings come from the build's settings file; a missing or broken file costs one line and leaves the
// ids empty.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/ads/AdNetworkSettings.h"
#include "game/flow/LaunchOptions.h"
#include "tests/support/HeadlessRuntime.h"

namespace hh {
namespace {

namespace fs = std::filesystem;

// Drives the static AdNetworkSettings through its two ways in: Load with an explicit path, and
// EnsureLoaded, which finds the file through LaunchOptions::contentDir. Both classes keep their
// state in statics that outlive a test, so the fixture clears them before and after each one. The
// tests read back the static fields and the captured log together, because the number of warnings
// is as much a part of the contract as the values.
class AdNetworkSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        AdNetworkSettings::Clear();
        LaunchOptions::Reset();
        // The process id keeps test processes that run at the same time out of each other's
        // directory. Tests within one process reuse the name, so anything left there is removed
        // first.
        dir = fs::path(HH_BINARY_DIR) / ("ad-settings-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "settings");
    }
    void TearDown() override {
        AdNetworkSettings::Clear();
        LaunchOptions::Reset();
        fs::remove_all(dir);
    }
    fs::path Write(const std::string& text) {
        fs::path file = dir / AdNetworkSettings::kSettingsFile;
        // The temporary stream closes at the end of this statement, so the text is written out
        // before a test calls Load. Opening it also truncates, which lets a second Write replace
        // the first.
        std::ofstream(file) << text;
        return file;
    }
    fs::path dir;
};

TEST_F(AdNetworkSettingsTest, TheBuildsSettingsFileGivesEveryIdAndPolicyLink) {
    LogCapture log;
    ASSERT_TRUE(
        AdNetworkSettings::Load(fs::path(HH_SOURCE_DIR) / "content" / AdNetworkSettings::kSettingsFile));
    EXPECT_EQ(log.Warnings(), 0u);
    for (const std::string* id :
         {&AdNetworkSettings::admobApId, &AdNetworkSettings::admobBannerAdId,
          &AdNetworkSettings::admobIntertetitalAdId, &AdNetworkSettings::admobRewardedAdId,
          &AdNetworkSettings::admobNativeAdId, &AdNetworkSettings::testAdDeviceId})
        EXPECT_FALSE(id->empty());
    for (const std::string* link :
         {&AdNetworkSettings::adNetworkPolicyLink, &AdNetworkSettings::videoNetworkPolicyLink,
          &AdNetworkSettings::furtherNetworkPolicyLink, &AdNetworkSettings::analyticsPolicyLink})
        EXPECT_EQ(link->rfind("https://", 0), 0u) << *link;
}

TEST_F(AdNetworkSettingsTest, AMissingOrBrokenFileCostsOneLineAndLeavesEverythingEmpty) {
    struct Case {
        const char* name;
        const char* text;  // nullptr: no file
        const char* inLine;
    };
    // The number in inLine is the line of the fault: oops stands on the third line, hence :3:, and
    // 1e999, beyond a double's largest value of about 1.8e308, stands on the second.
    const Case cases[] = {
        {"missing", nullptr, "cannot be read"},
        {"not JSON", "{\n  \"admobApId\": \"x\",\n  oops\n}", ":3: invalid JSON"},
        {"not an object", "[\"admobApId\"]", "expected a JSON object"},
        {"number beyond double range", "{\n  \"admobApId\": 1e999\n}", ":2: invalid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a planted value the field would be empty since SetUp, and the check below would
        // pass even if a failed Load left old ids in place.
        AdNetworkSettings::admobRewardedAdId = "left over";
        fs::path file = dir / AdNetworkSettings::kSettingsFile;
        fs::remove(file);
        if (c.text) Write(c.text);
        LogCapture log;
        EXPECT_FALSE(AdNetworkSettings::Load(file));
        EXPECT_EQ(log.Warnings(), 1u);
        EXPECT_TRUE(log.Contains(c.inLine));
        EXPECT_TRUE(log.Contains(file.string()));
        EXPECT_TRUE(AdNetworkSettings::admobRewardedAdId.empty());
        EXPECT_TRUE(AdNetworkSettings::loaded());
    }
}

// A bad key does not fail the load. The number 12 and the absent analytics link end up in one
// warning, the nested key with its policyLinks prefix, while the good keys around them are still
// stored.
TEST_F(AdNetworkSettingsTest, KeysThatAreMissingOrNotStringsAreNamedInOneLineAndTheRestIsKept) {
    fs::path file = Write(R"({"admobApId": "app", "admobBannerAdId": 12, "admobIntertetitalAdId": "inter",
                              "admobRewardedAdId": "reward", "admobNativeAdId": "native", "testAdDeviceId": "dev",
                              "policyLinks": {"adNetwork": "https://a.example", "videoNetwork": "https://v.example",
                                              "furtherNetwork": "https://f.example"}})");
    LogCapture log;
    EXPECT_TRUE(AdNetworkSettings::Load(file));
    EXPECT_EQ(log.Warnings(), 1u);
    EXPECT_TRUE(log.Contains("admobBannerAdId, policyLinks.analytics are missing or not a string"));
    EXPECT_TRUE(AdNetworkSettings::admobBannerAdId.empty());
    EXPECT_TRUE(AdNetworkSettings::analyticsPolicyLink.empty());
    EXPECT_EQ(AdNetworkSettings::admobRewardedAdId, "reward");
    EXPECT_EQ(AdNetworkSettings::videoNetworkPolicyLink, "https://v.example");
}

TEST_F(AdNetworkSettingsTest, EnsureLoadedReadsOnceFromTheContentDirectoryOrSaysItHasNone) {
    Write(
        R"({"admobApId": "a", "admobBannerAdId": "b", "admobIntertetitalAdId": "i", "admobRewardedAdId": "r",
              "admobNativeAdId": "n", "testAdDeviceId": "t",
              "policyLinks": {"adNetwork": "x", "videoNetwork": "x", "furtherNetwork": "x", "analytics": "x"}})");
    LaunchOptions::contentDir = dir.string();
    AdNetworkSettings::EnsureLoaded();
    EXPECT_EQ(AdNetworkSettings::admobRewardedAdId, "r");
    // A second read would find no keys in this file and empty the id, so the r that remains shows
    // that the file was not opened again.
    Write("{}");
    AdNetworkSettings::EnsureLoaded();  // once per run
    EXPECT_EQ(AdNetworkSettings::admobRewardedAdId, "r");

    AdNetworkSettings::Clear();
    LaunchOptions::Reset();
    test::HeadlessRuntime h;  // scenes made in code: no content directory to look in
    LogCapture log;
    AdNetworkSettings::EnsureLoaded();
    AdNetworkSettings::EnsureLoaded();
    EXPECT_EQ(log.Warnings(), 1u);
    EXPECT_TRUE(AdNetworkSettings::admobBannerAdId.empty());
}

}  // namespace
}  // namespace hh
