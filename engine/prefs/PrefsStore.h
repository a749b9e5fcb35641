#pragma once
// The persistent preferences: a map from case-sensitive keys to 32-bit ints, 32-bit floats and strings, plus
// the consent dialogs' answers in a table of their own, all in one SQLite file (prefs.sqlite in the data
// directory).
//
// Reads are served from memory. A write lands in memory at once (so later reads of the same frame see it) and
// reaches the file with every other change of the frame in one transaction when Flush() runs; PrefsService
// calls it at the end of each frame. Keys and values only ever travel to SQLite as bound parameters.
//
// A file that cannot be used (not SQLite, another program's database, a directory in its place, unreadable
// or damaged pages) is renamed to <name>.broken-<UTC time> together with its -wal/-shm files, one line is
// logged, and a fresh store is created: nothing is ever deleted. When no file-backed store can be had at all
// (a locked or read-only file, a store from a newer build, an unwritable directory) the file is left alone
// and the preferences live in memory for this run.
//
// Main thread only: the ads callbacks that touch preferences are forwarded to the main thread first.
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace hh {

static_assert(sizeof(int) == 4, "preference ints are 32-bit");

using PrefValue = std::variant<int, float, std::string>;

// "int", "float" or "string": the names the dump and the log use.
const char* PrefTypeName(const PrefValue& value);

class PrefsStore {
  public:
    static constexpr const char* kFileName = "prefs.sqlite";
    // Stored in the meta table; a build that changes the tables raises it and migrates older files on open.
    static constexpr int kSchemaVersion = 1;
    // PRAGMA application_id of our files ("HHpf"), so another program's database is never taken for ours.
    static constexpr int kApplicationId = 0x48487066;

    // A store that lives in memory only.
    PrefsStore();
    // Opens the store file at `path`, creating it when absent (see the top of this file for what happens to
    // a file that cannot be used). Never fails: the worst case is a memory-only store and a logged line.
    explicit PrefsStore(std::string path);
    // The store file inside `dataDir`.
    static std::unique_ptr<PrefsStore> OpenIn(const std::string& dataDir);
    // Flushes what is pending.
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // Absent keys read as the default (0, 0.0f, "" unless given). A key that holds another type reads as the
    // default too, and the first such read of each key logs one line.
    int GetInt(std::string_view key) const { return GetInt(key, 0); }
    int GetInt(std::string_view key, int defaultValue) const;
    float GetFloat(std::string_view key) const { return GetFloat(key, 0.0f); }
    float GetFloat(std::string_view key, float defaultValue) const;
    std::string GetString(std::string_view key) const { return GetString(key, std::string_view()); }
    std::string GetString(std::string_view key, std::string_view defaultValue) const;
    bool HasKey(std::string_view key) const;
    // The stored value whatever its type, or nullptr (scenario checks, the dump).
    const PrefValue* Find(std::string_view key) const;
    // Every stored key, sorted by its bytes.
    const std::map<std::string, PrefValue, std::less<>>& values() const { return values_; }

    // Writing a key with another type than before replaces the old value and type.
    void SetInt(std::string_view key, int value) { Set(key, PrefValue(value)); }
    void SetFloat(std::string_view key, float value) { Set(key, PrefValue(value)); }
    void SetString(std::string_view key, std::string_view value) { Set(key, PrefValue(std::string(value))); }
    void Set(std::string_view key, PrefValue value);

    // The consent dialogs' stored answers, per section id; nullopt when the section was never answered.
    std::optional<int> GetConsent(std::string_view sectionId) const;
    void SetConsent(std::string_view sectionId, int answer);

    // Writes every change since the last flush in one transaction. On failure one line is logged (once per
    // run of failures), the changes stay pending and the next flush tries again; returns false.
    bool Flush();
    bool HasPendingWrites() const { return !dirtyKeys_.empty() || !dirtyConsent_.empty(); }
    // The last flush of a run: like Flush, but it may wait a little for another program's write lock. What
    // still cannot be written is said in one error line naming the keys, and so are the changes of a run
    // whose store lived in memory; returns how many changes are lost (0 when all is on disk). Once called,
    // the destructor says nothing more.
    size_t FlushAtExit();

    // A look at the store file that changes nothing: no side files made, nothing moved aside, no fresh store.
    // nullptr, with the reason in `error` (nothing is logged), when the file is missing or cannot be used.
    // The store it gives holds the values and writes nowhere.
    static std::unique_ptr<PrefsStore> OpenReadOnly(const std::string& path, std::string& error);

    // The file this store was opened on ("" for one made in memory; kept when opening fell back to memory).
    const std::string& path() const { return path_; }
    // False when the preferences only live in memory for this run.
    bool persistent() const { return db_ != nullptr; }

  private:
    struct OpenFailure;
    struct ReadOnlyTag {};
    PrefsStore(std::string path, ReadOnlyTag);
    std::optional<OpenFailure> TryOpen(bool readOnly = false);
    std::optional<OpenFailure> LoadRows();
    std::optional<OpenFailure> Prepare(sqlite3_stmt** stmt, const char* sql);
    void CloseDb(bool keepJournal);
    void Abandon(const OpenFailure& failure);
    // False with SQLite's message and result code when the frame's transaction did not go through.
    bool WritePending(std::string& error, int& rc);
    std::string PendingKeyList() const;
    template <class T>
    const T* Typed(std::string_view key, const char* askedType) const;

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsertPref_ = nullptr;
    sqlite3_stmt* upsertConsent_ = nullptr;

    std::map<std::string, PrefValue, std::less<>> values_;
    std::map<std::string, int, std::less<>> consent_;
    std::set<std::string, std::less<>> dirtyKeys_;
    std::set<std::string, std::less<>> dirtyConsent_;
    mutable std::set<std::string, std::less<>> mismatchLogged_;
    bool hadWal_ = false;  // the side files that were there before TryOpen looked at the file
    bool hadShm_ = false;
    bool flushFailing_ = false;  // a failure was logged and no flush has succeeded since
    bool readOnly_ = false;      // made by OpenReadOnly: writes stay in memory and are nobody's loss
    bool exitReported_ = false;  // FlushAtExit ran: the destructor stays quiet
    // Keys changed while the store lived in memory after its file could not be used: lost at exit.
    std::set<std::string, std::less<>> memoryOnlyChanges_;
};

}  // namespace hh
