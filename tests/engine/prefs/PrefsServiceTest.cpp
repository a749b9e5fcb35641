// The store in the frame loop (a frame's writes are on disk once the frame returns) and the static facade
// game code uses, with and without a store installed.
#include "engine/prefs/PrefsService.h"

#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/PlayerPrefs.h"
#include "tests/engine/prefs/PrefsTestFiles.h"

namespace hh {
namespace {

using test::Query;
using test::TempDir;
using Rows = std::vector<std::vector<std::string>>;

// Writes the frame number each frame and reads it straight back, as game code does within one frame.
class FrameCounter : public Component {
    HH_COMPONENT(FrameCounter)
    void Update() override {
        PlayerPrefs::SetInt("Frame", ++frames);
        PlayerPrefs::SetString("GameOver", frames % 2 ? "TimeUp" : "Crash");
        readBack = PlayerPrefs::GetInt("Frame");
    }
    int frames = 0;
    int readBack = 0;
};

TEST(PrefsServiceTest, EachFramesWritesAreOnDiskWhenTheFrameReturns) {
    TempDir dir;
    const std::string file = dir.File(PrefsStore::kFileName);
    {
        Runtime runtime;
        runtime.AddService(std::make_unique<PrefsService>(PrefsStore::OpenIn(dir.path().string())));
        auto* counter = runtime.CreateObject("Counter")->AddComponent<FrameCounter>();
        for (int frame = 1; frame <= 3; ++frame) {
            runtime.Frame(1.0f / 60.0f);
            EXPECT_EQ(counter->readBack, frame);
            // Another connection, as another process would see the file.
            EXPECT_EQ(Query(file, "SELECT key, value FROM prefs ORDER BY key"),
                      (Rows{{"Frame", std::to_string(frame)}, {"GameOver", frame % 2 ? "TimeUp" : "Crash"}}));
        }
    }
    // The runtime is gone, and with it the installed store.
    EXPECT_EQ(PlayerPrefs::Current(), nullptr);
    PrefsStore reopened(file);
    EXPECT_EQ(reopened.GetInt("Frame"), 3);
}

TEST(PlayerPrefsTest, ForwardsToTheInstalledStore) {
    PrefsStore store;
    PlayerPrefs::Use(&store);
    PlayerPrefs::SetInt("Level", 4);
    PlayerPrefs::SetFloat("RemaningTime", 12.5f);
    PlayerPrefs::SetString("GameOver", "LevelComplete");
    EXPECT_EQ(store.GetInt("Level"), 4);
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), 4);
    EXPECT_EQ(PlayerPrefs::GetFloat("RemaningTime"), 12.5f);
    EXPECT_EQ(PlayerPrefs::GetString("GameOver"), "LevelComplete");
    EXPECT_TRUE(PlayerPrefs::HasKey("Level"));
    EXPECT_FALSE(PlayerPrefs::HasKey("level"));
    EXPECT_EQ(PlayerPrefs::GetInt("ShowRateDialog", 1), 1);
    EXPECT_EQ(PlayerPrefs::GetFloat("Missing", 0.5f), 0.5f);
    EXPECT_EQ(PlayerPrefs::GetString("Missing", "x"), "x");
    PlayerPrefs::Use(nullptr);
}

TEST(PlayerPrefsTest, WithoutAStoreEveryCallGivesDefaultsAndOneLine) {
    PlayerPrefs::Use(nullptr);
    LogCapture log;
    PlayerPrefs::SetInt("Level", 3);
    PlayerPrefs::SetFloat("RemaningTime", 1.0f);
    PlayerPrefs::SetString("GameOver", "Crash");
    EXPECT_EQ(PlayerPrefs::GetInt("Level"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("ShowRateDialog", 1), 1);
    EXPECT_EQ(PlayerPrefs::GetFloat("RemaningTime"), 0.0f);
    EXPECT_EQ(PlayerPrefs::GetFloat("RemaningTime", 2.0f), 2.0f);
    EXPECT_EQ(PlayerPrefs::GetString("GameOver"), "");
    EXPECT_EQ(PlayerPrefs::GetString("GameOver", "none"), "none");
    EXPECT_FALSE(PlayerPrefs::HasKey("Level"));
    ASSERT_EQ(log.Warnings(), 1u);
    EXPECT_TRUE(log.Contains("no preferences store")) << log.Lines().at(0);
}

}  // namespace
}  // namespace hh
