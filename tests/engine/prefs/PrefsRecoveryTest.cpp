// Files the store cannot use are moved aside with their bytes intact and replaced by a fresh store; files it
// must not touch are left alone; a writer killed mid-commit leaves a sound store with its last commit.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <map>

#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"
#include "tests/engine/prefs/PrefsTestFiles.h"

namespace hh {
namespace {

namespace fs = std::filesystem;
using test::Exec;
using test::Query;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;
using Rows = std::vector<std::vector<std::string>>;

// Every file and directory in `dir`, with the bytes of the files. Directories map to "<dir>"; a -shm file to
// "<shm>", since it is only SQLite's index of the -wal, rebuilt by whoever reads the file.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        const std::string rel = fs::relative(e.path(), dir).string();
        out[rel] = e.is_directory() ? "<dir>" : rel.ends_with("-shm") ? "<shm>" : ReadBytes(e.path());
    }
    return out;
}

// A real store with enough keys to span several pages, closed (so everything is in the main file).
void MakeStore(const std::string& file, int keys) {
    PrefsStore store(file);
    for (int i = 0; i < keys; ++i) store.SetString("key" + std::to_string(i), std::string(200, 'a' + i % 26));
}

// "prefs.sqlite.broken-YYYYMMDDTHHMMSSZ" followed by `rest` (a -wal/-shm suffix, a path inside, or nothing).
bool IsMovedAsideName(const std::string& name, std::string& rest) {
    const std::string head = std::string(PrefsStore::kFileName) + ".broken-";
    constexpr size_t kStampSize = 16;
    if (name.compare(0, head.size(), head) != 0 || name.size() < head.size() + kStampSize) return false;
    const std::string stamp = name.substr(head.size(), kStampSize);
    for (size_t i = 0; i < kStampSize; ++i) {
        const char want = i == 8 ? 'T' : i == 15 ? 'Z' : 'd';
        if (want == 'd' ? !isdigit(static_cast<unsigned char>(stamp[i])) : stamp[i] != want) return false;
    }
    rest = name.substr(head.size() + kStampSize);
    return rest.empty() || rest == "-wal" || rest == "-shm" || rest == "-journal" || rest[0] == '/';
}

struct BrokenCase {
    const char* name;
    std::function<void(const std::string& file)> make;
    const char* reason;  // a piece of the logged reason
};

const BrokenCase kBrokenCases[] = {
    {"garbage",
     [](const std::string& f) {
         std::string junk;
         for (int i = 0; i < 300; ++i) junk += "this is not a database " + std::to_string(i) + "\n";
         WriteBytes(f, junk);
     },
     "not a database"},
    {"foreign sqlite file",
     [](const std::string& f) {
         Exec(f, "CREATE TABLE users(id INTEGER PRIMARY KEY, name TEXT); INSERT INTO users VALUES(1, 'ann')",
              true);
     },
     "another program's database"},
    {"foreign file with our table names",
     [](const std::string& f) {
         Exec(f,
              "CREATE TABLE meta(name, value); INSERT INTO meta VALUES('schema_version', 1);"
              "CREATE TABLE prefs(key, value); INSERT INTO prefs VALUES('Level', 3)",
              true);
     },
     "another program's database"},
    {"our id but another layout",
     [](const std::string& f) {
         MakeStore(f, 1);
         Exec(f, "DROP TABLE prefs; CREATE TABLE prefs(k TEXT PRIMARY KEY, v)");
     },
     "another layout"},
    {"another layout, still in the -wal",
     [](const std::string& f) {
         MakeStore(f, 1);
         test::ExecLeavingWal(f, "DROP TABLE prefs; CREATE TABLE prefs(k TEXT PRIMARY KEY, v)");
         if (!fs::exists(f + "-wal")) throw std::runtime_error("fixture left no -wal");
     },
     "another layout"},
    {"no schema version",
     [](const std::string& f) {
         MakeStore(f, 1);
         Exec(f, "DELETE FROM meta");
     },
     "no schema version"},
    {"truncated store",
     [](const std::string& f) {
         MakeStore(f, 200);
         fs::resize_file(f, 3 * 4096);
     },
     "malformed"},
    {"directory in its place",
     [](const std::string& f) {
         fs::create_directory(f);
         WriteBytes(fs::path(f) / "note.txt", "keep me");
     },
     "a directory is in its place"},
    {"journal without its database",
     [](const std::string& f) { WriteBytes(f + "-wal", std::string(4096, '\x5a')); },
     "-wal journal is there without the database"},
};

void PrintTo(const BrokenCase& c, std::ostream* os) {
    *os << c.name;
}

class PrefsRecoveryTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(PrefsRecoveryTest, UnusableFileIsMovedAsideAndAFreshStoreUsed) {
    TempDir dir;
    const std::string file = dir.File(PrefsStore::kFileName);
    GetParam().make(file);
    const std::map<std::string, std::string> before = Snapshot(dir.path());
    ASSERT_FALSE(before.empty());

    LogCapture log;
    {
        PrefsStore store(file);
        EXPECT_TRUE(store.persistent());
        EXPECT_TRUE(store.values().empty());
        store.SetInt("Level", 2);
    }
    ASSERT_EQ(log.Warnings(), 1u);
    const std::string line = log.Lines().at(0);
    EXPECT_NE(line.find(file), std::string::npos) << line;
    EXPECT_NE(line.find(GetParam().reason), std::string::npos) << line;
    EXPECT_NE(line.find("moved it to"), std::string::npos) << line;

    // Every file that was there is still there, renamed with the same suffix, byte for byte.
    const std::map<std::string, std::string> after = Snapshot(dir.path());
    std::map<std::string, std::string> moved;
    for (const auto& [name, bytes] : after) {
        std::string rest;
        if (!IsMovedAsideName(name, rest)) continue;
        moved[PrefsStore::kFileName + rest] = bytes;
    }
    EXPECT_EQ(moved, before);

    // The fresh store at the old name works and keeps what was written to it.
    LogCapture reopenLog;
    PrefsStore store(file);
    EXPECT_EQ(store.GetInt("Level"), 2);
    EXPECT_EQ(reopenLog.Lines().size(), 0u);
    EXPECT_EQ(Query(file, "PRAGMA integrity_check"), (Rows{{"ok"}}));
}

INSTANTIATE_TEST_SUITE_P(Broken, PrefsRecoveryTest, ::testing::ValuesIn(kBrokenCases),
                         [](const auto& testInfo) {
                             std::string n = testInfo.param.name;
                             for (char& c : n)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

TEST(PrefsRecoveryMoreTest, SecondBrokenStoreDoesNotOverwriteTheFirst) {
    TempDir dir;
    const std::string file = dir.File(PrefsStore::kFileName);
    WriteBytes(file, "first broken file");
    { PrefsStore store(file); }
    fs::remove(file);
    fs::remove(file + "-wal");
    fs::remove(file + "-shm");
    WriteBytes(file, "second broken file");
    { PrefsStore store(file); }

    std::vector<std::string> kept;
    for (const auto& e : fs::directory_iterator(dir.path()))
        if (e.path().filename().string().find(".broken-") != std::string::npos)
            kept.push_back(ReadBytes(e.path()));
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"first broken file", "second broken file"}));
}

TEST(PrefsRecoveryMoreTest, StoreFromANewerBuildIsLeftAlone) {
    TempDir dir;
    const std::string file = dir.File(PrefsStore::kFileName);
    MakeStore(file, 3);
    Exec(file, "UPDATE meta SET value = 2 WHERE name = 'schema_version'");
    const auto before = Snapshot(dir.path());

    LogCapture log;
    {
        PrefsStore store(file);
        EXPECT_FALSE(store.persistent());
        store.SetInt("Level", 9);  // kept for the run only
        EXPECT_EQ(store.GetInt("Level"), 9);
        EXPECT_TRUE(store.Flush());
    }
    // One line when the file is left alone, one when the run's changes go with the store.
    ASSERT_EQ(log.Warnings(), 2u);
    EXPECT_TRUE(log.Contains("newer build"));
    EXPECT_TRUE(log.Contains("1 change of this run was kept in memory only"));
    EXPECT_TRUE(log.Contains(file));
    EXPECT_EQ(Snapshot(dir.path()), before);
}

TEST(PrefsRecoveryMoreTest, MissingDirectoryGivesAMemoryStoreAndOneLine) {
    TempDir dir;
    const std::string file = (dir.path() / "gone" / PrefsStore::kFileName).string();
    LogCapture log;
    PrefsStore store(file);
    EXPECT_FALSE(store.persistent());
    store.SetInt("Level", 1);
    EXPECT_EQ(store.GetInt("Level"), 1);
    ASSERT_EQ(log.Warnings(), 1u);
    EXPECT_TRUE(log.Contains(file));
    EXPECT_FALSE(fs::exists(dir.path() / "gone"));
}

TEST(PrefsRecoveryMoreTest, RowsNoBuildWritesAreSkippedButKept) {
    TempDir dir;
    const std::string file = dir.File(PrefsStore::kFileName);
    {
        PrefsStore store(file);
        store.SetInt("Level", 3);
    }
    Exec(file,
         "INSERT INTO prefs VALUES('Edited', 'int', 'three');"
         "INSERT INTO prefs VALUES('Huge', 'int', 9999999999);"
         "INSERT INTO consent VALUES('Ads', 'yes')");
    LogCapture log;
    {
        PrefsStore store(file);
        EXPECT_TRUE(store.persistent());
        EXPECT_EQ(store.GetInt("Level"), 3);
        EXPECT_FALSE(store.HasKey("Edited"));
        EXPECT_FALSE(store.HasKey("Huge"));
        EXPECT_EQ(store.GetConsent("Ads"), std::nullopt);
        store.SetInt("Level", 4);
    }
    EXPECT_EQ(log.Warnings(), 3u);
    EXPECT_EQ(log.Count("\"Edited\""), 1u);
    EXPECT_EQ(log.Count("\"Huge\""), 1u);
    EXPECT_EQ(Query(file, "SELECT key, value FROM prefs ORDER BY key"),
              (Rows{{"Edited", "three"}, {"Huge", "9999999999"}, {"Level", "4"}}));
}

// A child process commits a frame's worth of changes in a loop and reports each finished commit through a
// pipe; the parent kills it without warning at a few different points and checks what the file holds.
TEST(PrefsCrashTest, KilledWriterLeavesASoundStoreWithItsLastCommit) {
    TempDir dir;
    const std::string file = dir.File(PrefsStore::kFileName);
    constexpr int kKeysPerFrame = 20;
    int lastSeen = 0;

    for (int killAfter : {25, 140, 400}) {
        SCOPED_TRACE(killAfter);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            Log::SetEcho(false);
            PrefsStore store(file);
            if (!store.persistent()) _exit(3);
            for (int i = store.GetInt("counter") + 1; i < 1000000; ++i) {
                store.SetInt("counter", i);
                // Varying sizes so a frame spans several pages and the log checkpoints now and then.
                store.SetString("payload",
                                std::string(1000 + (i * 7919) % 9000, static_cast<char>('a' + i % 26)));
                for (int k = 0; k < kKeysPerFrame; ++k) store.SetInt("k" + std::to_string(k), i);
                if (!store.Flush()) _exit(4);
                if (write(fds[1], &i, sizeof i) != sizeof i) _exit(5);
            }
            _exit(6);
        }
        close(fds[1]);
        int acked = 0;
        int got = 0;
        int value;
        while (got < killAfter && read(fds[0], &value, sizeof value) == sizeof value) {
            acked = value;
            ++got;
        }
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer stopped by itself, status " << status;
        while (read(fds[0], &value, sizeof value) == sizeof value) acked = value;
        close(fds[0]);
        ASSERT_GT(acked, lastSeen);

        EXPECT_EQ(Query(file, "PRAGMA integrity_check"), (Rows{{"ok"}}));
        LogCapture log;
        PrefsStore store(file);
        EXPECT_TRUE(store.persistent());
        EXPECT_EQ(log.Lines().size(), 0u);
        // The kill may land between a commit and its report, never inside a commit.
        const int counter = store.GetInt("counter");
        EXPECT_TRUE(counter == acked || counter == acked + 1) << "counter " << counter << ", acked " << acked;
        EXPECT_EQ(store.GetString("payload"),
                  std::string(1000 + (counter * 7919) % 9000, static_cast<char>('a' + counter % 26)));
        for (int k = 0; k < kKeysPerFrame; ++k)
            EXPECT_EQ(store.GetInt("k" + std::to_string(k)), counter) << k;
        lastSeen = counter;
    }
}

}  // namespace
}  // namespace hh
