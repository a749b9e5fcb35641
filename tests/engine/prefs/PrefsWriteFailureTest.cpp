// When the file will not take the frame's changes: another program holds the write lock (the frame must not
// wait for it), the disk is full (the write-ahead log must not need megabytes, and what is lost at exit is
// said), and the read-only look of `harborhaul prefs` (it changes nothing, not even side files).
#include <gtest/gtest.h>

#include <chrono>
#include <map>

#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "tests/engine/prefs/PrefsTestFiles.h"

namespace hh {
namespace {

namespace fs = std::filesystem;
using test::Query;
using test::TempDir;
using Rows = std::vector<std::vector<std::string>>;

// Another program's connection that holds the store's write lock while it lives.
class WriteLockHolder {
  public:
    explicit WriteLockHolder(const std::string& file) {
        sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
        EXPECT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db_);
    }
    ~WriteLockHolder() {
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
    }

  private:
    sqlite3* db_ = nullptr;
};

std::map<std::string, std::string> Files(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        out[e.path().filename().string()] = test::ReadBytes(e.path());
    return out;
}

TEST(PrefsLockTest, ALockHeldByAnotherProgramNeverHoldsUpAFrame) {
    TempDir dir;
    const std::string file = dir.File(PrefsStore::kFileName);
    PrefsStore store(file);
    store.SetInt("Level", 1);
    ASSERT_TRUE(store.Flush());

    auto lock = std::make_unique<WriteLockHolder>(file);
    LogCapture log;
    // Sixty frames, each with a change. Waiting out the lock would take seconds per frame; the watchdog is
    // far above what sixty frames that do not wait can take, so it only trips on a frame that waits.
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < 60; ++frame) {
        store.SetInt("TotalEarning", frame);
        EXPECT_FALSE(store.Flush());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 20.0) << "the frames waited for the lock";
    ASSERT_EQ(log.Warnings(), 1u) << "one line for the whole time the lock is held";
    EXPECT_TRUE(log.Contains("locked by another program")) << log.Lines().at(0);
    EXPECT_TRUE(store.HasPendingWrites());

    lock.reset();
    EXPECT_TRUE(store.Flush());
    EXPECT_TRUE(log.Contains("works again"));
    EXPECT_EQ(Query(file, "SELECT key, value FROM prefs ORDER BY key"),
              (Rows{{"Level", "1"}, {"TotalEarning", "59"}}));
}

TEST(PrefsDiskTest, TheWriteAheadLogStaysSmallOverALongRun) {
    TempDir dir;
    const std::string file = dir.File(PrefsStore::kFileName);
    PrefsStore store(file);
    uintmax_t largest = 0;
    for (int frame = 0; frame < 1500; ++frame) {
        store.SetInt("Frame", frame);
        store.SetString("Note" + std::to_string(frame % 7), std::string(300, 'n'));
        ASSERT_TRUE(store.Flush());
        std::error_code ec;
        largest = std::max<uintmax_t>(largest, fs::file_size(file + "-wal", ec));
    }
    // A nearly full disk still takes a frame's few pages; megabytes of log it would refuse.
    EXPECT_LT(largest, 256u * 1024u);
}

TEST(PrefsDiskTest, ChangesThatCannotBeWrittenAreNamedAtExit) {
    TempDir dir;
    const std::string file = dir.File(PrefsStore::kFileName);
    {
        PrefsStore store(file);
        store.SetInt("TotalEarning", 150);
        ASSERT_TRUE(store.Flush());
        test::Exec(
            file,
            "CREATE TRIGGER full BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'database or disk is "
            "full'); END");
        store.SetInt("TotalEarning", 300);
        store.SetInt("UnlockedLevel", 3);
        EXPECT_FALSE(store.Flush());
        LogCapture log;
        EXPECT_EQ(store.FlushAtExit(), 2u);
        ASSERT_EQ(log.Lines().size(), 1u);
        const std::string line = log.Lines()[0];
        EXPECT_EQ(line.rfind("error: ", 0), 0u) << line;
        EXPECT_NE(line.find("2 changes"), std::string::npos) << line;
        EXPECT_NE(line.find("are lost"), std::string::npos) << line;
        EXPECT_NE(line.find("TotalEarning, UnlockedLevel"), std::string::npos) << line;
        EXPECT_NE(line.find(file), std::string::npos) << line;
        LogCapture later;
        // The store going away says nothing more.
    }
    EXPECT_EQ(Query(file, "SELECT value FROM prefs WHERE key = 'TotalEarning'"), (Rows{{"150"}}));
}

TEST(PrefsDiskTest, AStoreKeptInMemoryForTheRunSaysItsChangesAreLost) {
    TempDir dir;
    const std::string file = (dir.path() / "missing" / PrefsStore::kFileName).string();
    LogCapture log;
    PrefsStore store(file);
    ASSERT_FALSE(store.persistent());
    EXPECT_EQ(store.FlushAtExit(), 0u) << "nothing changed, nothing lost";
    store.SetInt("TotalEarning", 150);
    EXPECT_EQ(store.FlushAtExit(), 1u);
    EXPECT_TRUE(log.Contains("1 change of this run was kept in memory only")) << log.Lines().back();
}

// ------------------------------------------------------------------------------------ the read-only look

TEST(PrefsReadOnlyTest, ReadsAClosedStoreWithoutMakingAnyFile) {
    TempDir dir;
    const std::string file = dir.File(PrefsStore::kFileName);
    {
        PrefsStore store(file);
        store.SetInt("Level", 4);
        store.SetString("GameOver", "Crash");
    }
    const auto before = Files(dir.path());
    std::string error;
    auto look = PrefsStore::OpenReadOnly(file, error);
    ASSERT_TRUE(look) << error;
    EXPECT_EQ(look->GetInt("Level"), 4);
    EXPECT_EQ(look->GetString("GameOver"), "Crash");
    look.reset();
    EXPECT_EQ(Files(dir.path()), before);
}

TEST(PrefsReadOnlyTest, SeesWhatARunningGameCommitted) {
    TempDir dir;
    const std::string file = dir.File(PrefsStore::kFileName);
    PrefsStore game(file);
    game.SetInt("TotalEarning", 450);
    ASSERT_TRUE(game.Flush());
    std::string error;
    auto look = PrefsStore::OpenReadOnly(file, error);
    ASSERT_TRUE(look) << error;
    EXPECT_EQ(look->GetInt("TotalEarning"), 450);
}

TEST(PrefsReadOnlyTest, AStoreThatCannotBeUsedIsAReasonAndStaysAsItIs) {
    struct Case {
        const char* name;
        const char* bytes;  // nullptr: no file at all
        const char* reason;
    };
    const Case cases[] = {
        {"no file", nullptr, "there is no store"},
        {"not SQLite", "this is not a database, just some text that is long enough", "cannot"},
        {"empty", "", "holds no preferences"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string file = dir.File(PrefsStore::kFileName);
        if (c.bytes) test::WriteBytes(file, c.bytes);
        const auto before = Files(dir.path());
        LogCapture log;
        std::string error;
        EXPECT_FALSE(PrefsStore::OpenReadOnly(file, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(Files(dir.path()), before) << "nothing is moved, made or changed";
        EXPECT_EQ(log.Warnings(), 0u) << "the caller says it, once";
    }
}

}  // namespace
}  // namespace hh
