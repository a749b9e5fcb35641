// The ad settings come from the build's settings file; a missing or broken file costs one line and leaves the
// ids empty.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/ads/MedaitionSetting.h"
#include "game/flow/LaunchOptions.h"
#include "tests/support/HeadlessRuntime.h"

namespace hh {
namespace {

namespace fs = std::filesystem;

// Drives the static ad settings through a JSON file written for each test, then looks at the ids,
// the links and the number of warnings. A test calls Write to put the text where the settings file
// belongs, then passes that path to Load, or lets EnsureLoaded find it through
// LaunchOptions::contentDir. The settings and the launch options outlive a test, so both are
// cleared before and after each one.
class MedaitionSettingTest : public ::testing::Test {
protected:
    void SetUp() override {
        MedaitionSetting::Clear();
        LaunchOptions::Reset();
        // The process id keeps test processes that run side by side out of each other's files;
        // remove_all clears what an earlier process with the same id left.
        dir = fs::path(HH_BINARY_DIR) / ("ad-settings-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "settings");
    }
    void TearDown() override {
        MedaitionSetting::Clear();
        LaunchOptions::Reset();
        fs::remove_all(dir);
    }
    fs::path Write(const std::string& text) {
        fs::path file = dir / MedaitionSetting::kSettingsFile;
        // The stream is a temporary, so the file is closed at the end of this statement, before
        // the caller loads it. Opening it truncates, so a second Write replaces the text.
        std::ofstream(file) << text;
        return file;
    }
    fs::path dir;
};

TEST_F(MedaitionSettingTest, TheBuildsSettingsFileGivesEveryIdAndPolicyLink) {
    LogCapture log;
    ASSERT_TRUE(MedaitionSetting::Load(fs::path(HH_SOURCE_DIR) / "content" / MedaitionSetting::kSettingsFile));
    EXPECT_EQ(log.Warnings(), 0u);
    for (const std::string* id :
         {&MedaitionSetting::admobApId, &MedaitionSetting::admobBannerAdId, &MedaitionSetting::admobIntertetitalAdId,
          &MedaitionSetting::admobRewardedAdId, &MedaitionSetting::admobNativeAdId, &MedaitionSetting::testAdDeviceId})
        EXPECT_FALSE(id->empty());
    // rfind from position 0 can match only at the start, so 0 means the link begins with the
    // prefix; an empty link gives npos and fails.
    for (const std::string* link : {&MedaitionSetting::adNetworkPolicyLink, &MedaitionSetting::videoNetworkPolicyLink,
                                    &MedaitionSetting::furtherNetworkPolicyLink, &MedaitionSetting::analyticsPolicyLink})
        EXPECT_EQ(link->rfind("https://", 0), 0u) << *link;
}

TEST_F(MedaitionSettingTest, AMissingOrBrokenFileCostsOneLineAndLeavesEverythingEmpty) {
    struct Case {
        const char* name;
        const char* text;  // nullptr: no file
        const char* inLine;
    };
    const Case cases[] = {
        {"missing", nullptr, "cannot be read"},
        {"not JSON", "{\n  \"admobApId\": \"x\",\n  oops\n}", ":3: invalid JSON"},
        {"not an object", "[\"admobApId\"]", "expected a JSON object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Planted so that an empty id afterwards proves the failed load cleared it.
        MedaitionSetting::admobRewardedAdId = "left over";
        fs::path file = dir / MedaitionSetting::kSettingsFile;
        // Removing a file that isn't there is no error, so the first round passes here too.
        fs::remove(file);
        if (c.text) Write(c.text);
        LogCapture log;
        EXPECT_FALSE(MedaitionSetting::Load(file));
        EXPECT_EQ(log.Warnings(), 1u);
        EXPECT_TRUE(log.Contains(c.inLine));
        EXPECT_TRUE(log.Contains(file.string()));
        EXPECT_TRUE(MedaitionSetting::admobRewardedAdId.empty());
        // A failed load counts as loaded as well: the flag does not promise filled ids.
        EXPECT_TRUE(MedaitionSetting::loaded());
    }
}

TEST_F(MedaitionSettingTest, KeysThatAreMissingOrNotStringsAreNamedInOneLineAndTheRestIsKept) {
    // Two faults in one file: a number where the banner id's string belongs, and policyLinks
    // without its analytics entry.
    fs::path file = Write(R"({"admobApId": "app", "admobBannerAdId": 12, "admobIntertetitalAdId": "inter",
                              "admobRewardedAdId": "reward", "admobNativeAdId": "native", "testAdDeviceId": "dev",
                              "policyLinks": {"adNetwork": "https://a.example", "videoNetwork": "https://v.example",
                                              "furtherNetwork": "https://f.example"}})");
    LogCapture log;
    EXPECT_TRUE(MedaitionSetting::Load(file));
    EXPECT_EQ(log.Warnings(), 1u);
    // A nested key is reported with its parent, joined by a dot.
    EXPECT_TRUE(log.Contains("admobBannerAdId, policyLinks.analytics are missing or not a string"));
    EXPECT_TRUE(MedaitionSetting::admobBannerAdId.empty());
    EXPECT_TRUE(MedaitionSetting::analyticsPolicyLink.empty());
    EXPECT_EQ(MedaitionSetting::admobRewardedAdId, "reward");
    EXPECT_EQ(MedaitionSetting::videoNetworkPolicyLink, "https://v.example");
}

TEST_F(MedaitionSettingTest, EnsureLoadedReadsOnceFromTheContentDirectoryOrSaysItHasNone) {
    Write(R"({"admobApId": "a", "admobBannerAdId": "b", "admobIntertetitalAdId": "i", "admobRewardedAdId": "r",
              "admobNativeAdId": "n", "testAdDeviceId": "t",
              "policyLinks": {"adNetwork": "x", "videoNetwork": "x", "furtherNetwork": "x", "analytics": "x"}})");
    LaunchOptions::contentDir = dir.string();
    MedaitionSetting::EnsureLoaded();
    EXPECT_EQ(MedaitionSetting::admobRewardedAdId, "r");
    // An empty object lacks every key, so reading it would empty the ids; "r" surviving shows the
    // file was not read again.
    Write("{}");
    MedaitionSetting::EnsureLoaded();  // once per run
    EXPECT_EQ(MedaitionSetting::admobRewardedAdId, "r");

    // Clearing makes EnsureLoaded try afresh, now without a content directory.
    MedaitionSetting::Clear();
    LaunchOptions::Reset();
    test::HeadlessRuntime h;  // scenes made in code: no content directory to look in
    LogCapture log;
    MedaitionSetting::EnsureLoaded();
    MedaitionSetting::EnsureLoaded();
    EXPECT_EQ(log.Warnings(), 1u);
    EXPECT_TRUE(MedaitionSetting::admobBannerAdId.empty());
}

}  // namespace
}  // namespace hh
