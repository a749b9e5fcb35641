#include "engine/prefs/PrefsStore.h"

#include <sqlite3.h>

#include <cassert>
#include <cctype>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/prefs/PrefsDump.h"

// Sections:
//   [open]     checking a file before anything is written to it, creating the tables of a fresh one
//   [recover]  moving an unusable file aside
//   [values]   typed reads and writes in memory
//   [flush]    the transaction that carries a frame's changes to the file

namespace hh {

namespace fs = std::filesystem;

struct PrefsStore::OpenFailure {
    std::string reason;
    // True when the file itself is at fault, so moving it aside and starting afresh helps. False when the
    // file may well be fine (locked by another run, read-only, from a newer build): it is then left alone.
    bool moveAside = true;
};

namespace {

// How long opening the file, and the last flush of a run, wait for another program's lock (a checkpoint of
// another run, a `harborhaul prefs set`). A frame's flush never waits: it tries again at the next frame.
constexpr int kBusyTimeoutMs = 2000;
// Keys named in the line about changes lost at exit; the rest are counted.
constexpr size_t kKeysNamed = 12;

bool IsLockError(int rc) {
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

// "file:" URI of a path, for opening with URI parameters: every byte but the unreserved ones and '/' is
// percent-encoded, so '?', '#' and '%' in a directory name stay part of the path.
std::string FileUri(const std::string& path) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri;
}

// "1 change" / "3 changes".
std::string Changes(size_t n) {
    return std::to_string(n) + (n == 1 ? " change" : " changes");
}

const char* const kTypeNames[] = {"int", "float", "string"};

// Does this error say something about the file's contents (rather than locks, permissions or memory)?
bool FileIsAtFault(int rc) {
    switch (rc) {
        case SQLITE_IOERR_NOMEM:
        case SQLITE_IOERR_LOCK:
        case SQLITE_IOERR_RDLOCK:
        case SQLITE_IOERR_UNLOCK:
        case SQLITE_IOERR_SHMOPEN:
        case SQLITE_IOERR_SHMSIZE:
        case SQLITE_IOERR_SHMLOCK:
        case SQLITE_IOERR_SHMMAP:
        case SQLITE_IOERR_ACCESS:
        case SQLITE_IOERR_WRITE:
        case SQLITE_IOERR_FSYNC:
            return false;
        default:
            break;
    }
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_IOERR:
        case SQLITE_FORMAT:
        case SQLITE_ERROR:
        case SQLITE_MISMATCH:
        case SQLITE_RANGE:
            return true;
        default:
            return false;
    }
}

// A prepared statement that finalizes itself.
class Statement {
  public:
    Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return stmt_; }
    int rc() const { return rc_; }

  private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_OK;
};

// The bytes of a TEXT or BLOB column, embedded NULs included.
std::string ColumnBytes(sqlite3_stmt* stmt, int col) {
    const void* data = sqlite3_column_blob(stmt, col);
    const int size = sqlite3_column_bytes(stmt, col);
    return data ? std::string(static_cast<const char*>(data), static_cast<size_t>(size)) : std::string();
}

bool IsTextLike(sqlite3_stmt* stmt, int col) {
    const int t = sqlite3_column_type(stmt, col);
    return t == SQLITE_TEXT || t == SQLITE_BLOB;
}

// Turns one row of the prefs table into a value; false (with the reason) for a row no build of ours writes.
bool DecodeRow(const std::string& type, sqlite3_stmt* stmt, int col, PrefValue& out, std::string& why) {
    const int storage = sqlite3_column_type(stmt, col);
    if (type == "int") {
        if (storage != SQLITE_INTEGER) {
            why = "an int whose value is not an integer";
            return false;
        }
        const sqlite3_int64 v = sqlite3_column_int64(stmt, col);
        if (v < INT_MIN || v > INT_MAX) {
            why = "an int out of the 32-bit range (" + std::to_string(v) + ")";
            return false;
        }
        out = static_cast<int>(v);
        return true;
    }
    if (type == "float") {
        // SQLite has no NaN: it stores one as NULL, so a NULL float is a NaN that was written.
        if (storage == SQLITE_NULL) {
            out = std::nanf("");
            return true;
        }
        if (storage != SQLITE_FLOAT && storage != SQLITE_INTEGER) {
            why = "a float whose value is not a number";
            return false;
        }
        const double d = sqlite3_column_double(stmt, col);
        if (std::isfinite(d) && std::fabs(d) > FLT_MAX) {
            why = "a float out of the 32-bit range";
            return false;
        }
        out = static_cast<float>(d);
        return true;
    }
    if (type == "string") {
        if (!IsTextLike(stmt, col)) {
            why = "a string whose value is not text";
            return false;
        }
        out = ColumnBytes(stmt, col);
        return true;
    }
    why = "unknown type \"" + EscapePrefText(type) + "\"";
    return false;
}

std::string HexId(int id) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08x", static_cast<unsigned>(id));
    return buf;
}

// [recover] Renames `path` and its journal files to <path>.broken-<UTC time>[-n] so that no earlier
// moved-aside store is overwritten. False (with the error) when the main file could not be renamed.
bool MoveAside(const std::string& path, std::string& movedTo, std::string& error) {
    static const char* const kSuffixes[] = {"", "-wal", "-shm", "-journal"};
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    const std::string base = path + ".broken-" + stamp;

    auto taken = [](const std::string& target) {
        std::error_code ec;
        for (const char* s : kSuffixes)
            if (fs::exists(fs::symlink_status(target + s, ec))) return true;
        return false;
    };
    std::string target = base;
    for (int n = 2; taken(target); ++n) target = base + "-" + std::to_string(n);

    for (const char* s : kSuffixes) {
        std::error_code ec;
        const std::string from = path + s;
        if (!fs::exists(fs::symlink_status(from, ec))) continue;
        fs::rename(from, target + s, ec);
        if (ec) {
            error = "cannot rename " + from + ": " + ec.message();
            return false;
        }
    }
    movedTo = target;
    return true;
}

}  // namespace

const char* PrefTypeName(const PrefValue& value) {
    return kTypeNames[value.index()];
}

PrefsStore::PrefsStore() = default;

PrefsStore::PrefsStore(std::string path, ReadOnlyTag) : path_(std::move(path)), readOnly_(true) {
    exitReported_ = true;  // it writes nowhere, so nothing of it can be lost
}

std::unique_ptr<PrefsStore> PrefsStore::OpenReadOnly(const std::string& path, std::string& error) {
    std::unique_ptr<PrefsStore> store(new PrefsStore(path, ReadOnlyTag{}));
    std::optional<OpenFailure> failure = store->TryOpen(/*readOnly=*/true);
    store->CloseDb(false);  // the values are read; the file is let go at once
    if (!failure) return store;
    error = failure->reason;
    return nullptr;
}

PrefsStore::PrefsStore(std::string path) : path_(std::move(path)) {
    std::optional<OpenFailure> failure = TryOpen();
    if (!failure) return;
    Abandon(*failure);
    const std::string head = "prefs: cannot use " + path_ + " (" + failure->reason + ")";
    if (!failure->moveAside) {
        Log::Error(head + "; nothing is moved or changed, and preferences are kept in memory for this run");
        return;
    }
    std::string movedTo, moveError;
    if (!MoveAside(path_, movedTo, moveError)) {
        Log::Error(head + " nor move it aside (" + moveError +
                   "); preferences are kept in memory for this run");
        return;
    }
    std::optional<OpenFailure> again = TryOpen();
    if (!again) {
        Log::Error(head + "; moved it to " + movedTo + " and started a fresh store");
        return;
    }
    Abandon(*again);
    Log::Error(head + "; moved it to " + movedTo + ", but a fresh store cannot be made either (" +
               again->reason + "); preferences are kept in memory for this run");
}

void PrefsStore::Abandon(const OpenFailure& failure) {
    CloseDb(failure.moveAside);
    values_.clear();
    consent_.clear();
    if (!failure.moveAside) return;
    // Reading a file in WAL mode makes SQLite create an empty -wal and a -shm next to it. Those of our own
    // making go again, so what is moved aside is exactly what was there.
    std::error_code ec;
    if (!hadWal_ && fs::is_regular_file(path_ + "-wal", ec) && fs::file_size(path_ + "-wal", ec) == 0)
        fs::remove(path_ + "-wal", ec);
    if (!hadShm_ && fs::is_regular_file(path_ + "-shm", ec)) fs::remove(path_ + "-shm", ec);
}

std::unique_ptr<PrefsStore> PrefsStore::OpenIn(const std::string& dataDir) {
    return std::make_unique<PrefsStore>((fs::path(dataDir) / kFileName).string());
}

PrefsStore::~PrefsStore() {
    if (!exitReported_) FlushAtExit();
    CloseDb(false);
}

void PrefsStore::CloseDb(bool keepJournal) {
    sqlite3_finalize(upsertPref_);
    sqlite3_finalize(upsertConsent_);
    upsertPref_ = upsertConsent_ = nullptr;
    if (!db_) return;
    // A file we are about to move aside must keep its bytes: no checkpoint into it on close.
    if (keepJournal) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

// ---------------------------------------------------------------------------------------------------- [open]

std::optional<PrefsStore::OpenFailure> PrefsStore::TryOpen(bool readOnly) {
    auto fail = [this](int rc, const std::string& what) {
        return OpenFailure{what + ": " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)), FileIsAtFault(rc)};
    };

    std::error_code ec;
    hadWal_ = fs::exists(fs::symlink_status(path_ + "-wal", ec));
    hadShm_ = fs::exists(fs::symlink_status(path_ + "-shm", ec));
    const fs::file_status status = fs::status(path_, ec);
    if (fs::exists(status)) {
        if (fs::is_directory(status)) return OpenFailure{"a directory is in its place", true};
        if (!fs::is_regular_file(status)) return OpenFailure{"it is not a regular file", true};
    } else if (readOnly) {
        return OpenFailure{"there is no store", false};
    } else if (hadWal_) {
        // SQLite would replay a journal left without its database into the new, empty file.
        return OpenFailure{"its -wal journal is there without the database", true};
    }

    int rc = SQLITE_OK;
    if (readOnly) {
        // Without a -wal (no game has it open, none crashed) everything is in the file itself: reading it as
        // immutable makes no -wal or -shm beside it. With one, the log holds the newest commits and is read.
        const std::string uri = FileUri(path_) + (hadWal_ ? "?mode=ro" : "?immutable=1");
        rc = sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    } else {
        rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    }
    if (rc != SQLITE_OK) return fail(rc, "cannot open it");
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    if (!readOnly && sqlite3_db_readonly(db_, "main") == 1) return OpenFailure{"it is read-only", false};

    // Nothing is written to the file until it is known to be ours and readable, so a file that ends up
    // moved aside keeps its bytes.
    {
        Statement check(db_, "PRAGMA quick_check");
        if (check.rc() != SQLITE_OK) return fail(check.rc(), "cannot read it");
        rc = sqlite3_step(check.get());
        if (rc != SQLITE_ROW) return fail(rc, "cannot read it");
        const std::string verdict = ColumnBytes(check.get(), 0);
        if (verdict != "ok") return OpenFailure{"it is damaged: " + verdict, true};
    }

    int appId = 0;
    int tables = 0;
    {
        Statement id(db_, "PRAGMA application_id");
        if (id.rc() != SQLITE_OK || (rc = sqlite3_step(id.get())) != SQLITE_ROW)
            return fail(id.rc() != SQLITE_OK ? id.rc() : rc, "cannot read it");
        appId = sqlite3_column_int(id.get(), 0);
        Statement count(db_,
                        "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE "
                        "'sqlite!_%' ESCAPE '!'");
        if (count.rc() != SQLITE_OK || (rc = sqlite3_step(count.get())) != SQLITE_ROW)
            return fail(count.rc() != SQLITE_OK ? count.rc() : rc, "cannot read it");
        tables = sqlite3_column_int(count.get(), 0);
    }
    const bool fresh = tables == 0;
    if (readOnly && fresh && appId == 0) return OpenFailure{"it holds no preferences (no tables)", false};
    if (appId != kApplicationId && (appId != 0 || !fresh))
        return OpenFailure{
            appId == 0 ? std::string("it is another program's database (it has tables but no store id)")
                       : "it is another program's database (application id " + HexId(appId) + ")",
            true};

    if (!fresh) {
        Statement version(db_, "SELECT value FROM meta WHERE name = ?1");
        if (version.rc() != SQLITE_OK) return fail(version.rc(), "its tables are not a preferences store");
        sqlite3_bind_text(version.get(), 1, "schema_version", -1, SQLITE_STATIC);
        rc = sqlite3_step(version.get());
        if (rc != SQLITE_ROW) {
            if (rc == SQLITE_DONE) return OpenFailure{"it has no schema version", true};
            return fail(rc, "cannot read it");
        }
        if (sqlite3_column_type(version.get(), 0) != SQLITE_INTEGER)
            return OpenFailure{"its schema version is not a number", true};
        const sqlite3_int64 v = sqlite3_column_int64(version.get(), 0);
        if (v > kSchemaVersion)
            return OpenFailure{"it was written by a newer build (schema version " + std::to_string(v) +
                                   ", this build knows " + std::to_string(kSchemaVersion) + ")",
                               false};
        if (v < 1) return OpenFailure{"unknown schema version " + std::to_string(v), true};
        // Version 1 is the first layout; a later build migrates older versions here, inside one transaction.
        if (auto f = LoadRows()) return f;
    }
    if (readOnly) return std::nullopt;

    // The file is ours (or empty): from here on it may be written.
    {
        Statement mode(db_, "PRAGMA journal_mode = WAL");
        if (mode.rc() != SQLITE_OK || (rc = sqlite3_step(mode.get())) != SQLITE_ROW)
            return fail(mode.rc() != SQLITE_OK ? mode.rc() : rc, "cannot switch it to write-ahead logging");
        const std::string got = ColumnBytes(mode.get(), 0);
        // Still crash-safe with the rollback journal, only slower; worth a line, not a failure.
        if (got != "wal") Log::Warning("prefs: " + path_ + " keeps journal mode " + got + " instead of wal");
    }
    // NORMAL: in WAL mode a commit is complete once it is in the log file, so a killed process loses nothing
    // it committed and never corrupts the store. Only a power cut or an OS crash can take back the last
    // frames (never tear them). FULL would add an fsync to every frame that changes a key.
    if ((rc = sqlite3_exec(db_, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return fail(rc, "cannot set it up");
    // A long run must not grow the log: every few dozen pages a checkpoint carries it into the file and the
    // log is cut back to a small size, so a nearly full disk still takes a frame's few pages (left to
    // itself the log grows to megabytes before its first checkpoint, and stays that big).
    if ((rc = sqlite3_exec(db_, "PRAGMA wal_autocheckpoint = 32; PRAGMA journal_size_limit = 131072", nullptr,
                           nullptr, nullptr)) != SQLITE_OK)
        return fail(rc, "cannot set it up");

    if (fresh) {
        const std::string create =
            "BEGIN IMMEDIATE;"
            "PRAGMA application_id = " +
            std::to_string(kApplicationId) +
            ";"
            "CREATE TABLE meta(name TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;"
            "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL,"
            "                   type TEXT NOT NULL CHECK(type IN ('int', 'float', 'string')),"
            "                   value) WITHOUT ROWID;"
            "CREATE TABLE consent(section TEXT PRIMARY KEY NOT NULL, answer INTEGER NOT NULL) WITHOUT ROWID;";
        rc = sqlite3_exec(db_, create.c_str(), nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) {
            Statement meta(db_, "INSERT INTO meta(name, value) VALUES(?1, ?2)");
            rc = meta.rc();
            if (rc == SQLITE_OK) {
                sqlite3_bind_text(meta.get(), 1, "schema_version", -1, SQLITE_STATIC);
                sqlite3_bind_int(meta.get(), 2, kSchemaVersion);
                rc = sqlite3_step(meta.get());
                if (rc == SQLITE_DONE) rc = SQLITE_OK;
            }
        }
        if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            OpenFailure f = fail(rc, "cannot create the tables");
            if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return f;
        }
    }

    if (auto f = Prepare(&upsertPref_, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)"))
        return f;
    if (auto f = Prepare(&upsertConsent_, "INSERT OR REPLACE INTO consent(section, answer) VALUES(?1, ?2)"))
        return f;
    sqlite3_busy_timeout(db_, 0);  // from here on a frame's flush never waits for a lock
    return std::nullopt;
}

std::optional<PrefsStore::OpenFailure> PrefsStore::Prepare(sqlite3_stmt** stmt, const char* sql) {
    const int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
    if (rc == SQLITE_OK) return std::nullopt;
    return OpenFailure{std::string("its tables have another layout: ") + sqlite3_errmsg(db_),
                       FileIsAtFault(rc)};
}

std::optional<PrefsStore::OpenFailure> PrefsStore::LoadRows() {
    auto layout = [this](int rc) {
        return OpenFailure{std::string("its tables have another layout: ") + sqlite3_errmsg(db_),
                           FileIsAtFault(rc)};
    };
    auto unreadable = [this](int rc) {
        return OpenFailure{std::string("cannot read it: ") + sqlite3_errmsg(db_), FileIsAtFault(rc)};
    };
    // A row that no build of ours writes (an outside edit) is skipped with a line; it stays in the file
    // until the game writes that key again.
    auto skip = [this](const char* table, const std::string& key, const std::string& why) {
        Log::Warning(std::string("prefs: ignoring ") + table + " entry \"" + EscapePrefText(key) + "\" in " +
                     path_ + ": " + why);
    };

    int rc;
    {
        Statement rows(db_, "SELECT key, type, value FROM prefs");
        if (rows.rc() != SQLITE_OK) return layout(rows.rc());
        while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
            const std::string key = ColumnBytes(rows.get(), 0);
            if (!IsTextLike(rows.get(), 0) || !IsTextLike(rows.get(), 1)) {
                skip("prefs", key, "key or type is not text");
                continue;
            }
            PrefValue value;
            std::string why;
            if (!DecodeRow(ColumnBytes(rows.get(), 1), rows.get(), 2, value, why)) {
                skip("prefs", key, why);
                continue;
            }
            values_.insert_or_assign(key, std::move(value));
        }
        if (rc != SQLITE_DONE) return unreadable(rc);
    }
    {
        Statement rows(db_, "SELECT section, answer FROM consent");
        if (rows.rc() != SQLITE_OK) return layout(rows.rc());
        while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
            const std::string section = ColumnBytes(rows.get(), 0);
            const sqlite3_int64 answer = sqlite3_column_int64(rows.get(), 1);
            if (!IsTextLike(rows.get(), 0) || sqlite3_column_type(rows.get(), 1) != SQLITE_INTEGER ||
                answer < INT_MIN || answer > INT_MAX) {
                skip("consent", section, "not a section id with a 32-bit answer");
                continue;
            }
            consent_.insert_or_assign(section, static_cast<int>(answer));
        }
        if (rc != SQLITE_DONE) return unreadable(rc);
    }
    return std::nullopt;
}

// -------------------------------------------------------------------------------------------------- [values]

template <class T>
const T* PrefsStore::Typed(std::string_view key, const char* askedType) const {
    auto it = values_.find(key);
    if (it == values_.end()) return nullptr;
    if (const T* v = std::get_if<T>(&it->second)) return v;
    if (mismatchLogged_.emplace(key).second)
        Log::Warning("prefs: key \"" + EscapePrefText(key) + "\" holds " + PrefTypeName(it->second) +
                     " but is read as " + askedType + "; the default is used");
    return nullptr;
}

int PrefsStore::GetInt(std::string_view key, int defaultValue) const {
    const int* v = Typed<int>(key, "int");
    return v ? *v : defaultValue;
}

float PrefsStore::GetFloat(std::string_view key, float defaultValue) const {
    const float* v = Typed<float>(key, "float");
    return v ? *v : defaultValue;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const std::string* v = Typed<std::string>(key, "string");
    return v ? *v : std::string(defaultValue);
}

bool PrefsStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

const PrefValue* PrefsStore::Find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

void PrefsStore::Set(std::string_view key, PrefValue value) {
    auto it = values_.find(key);
    if (it == values_.end())
        values_.emplace(std::string(key), std::move(value));
    else
        it->second = std::move(value);
    if (db_)
        dirtyKeys_.emplace(key);
    else if (!path_.empty() && !readOnly_)
        memoryOnlyChanges_.emplace(key);
}

std::optional<int> PrefsStore::GetConsent(std::string_view sectionId) const {
    auto it = consent_.find(sectionId);
    if (it == consent_.end()) return std::nullopt;
    return it->second;
}

void PrefsStore::SetConsent(std::string_view sectionId, int answer) {
    auto it = consent_.find(sectionId);
    if (it == consent_.end())
        consent_.emplace(std::string(sectionId), answer);
    else
        it->second = answer;
    if (db_)
        dirtyConsent_.emplace(sectionId);
    else if (!path_.empty() && !readOnly_)
        memoryOnlyChanges_.emplace("consent " + std::string(sectionId));
}

// --------------------------------------------------------------------------------------------------- [flush]

bool PrefsStore::Flush() {
    if (!HasPendingWrites()) return true;
    std::string error;
    int rc = SQLITE_OK;
    if (!WritePending(error, rc)) {
        if (!flushFailing_) {
            const size_t n = dirtyKeys_.size() + dirtyConsent_.size();
            if (IsLockError(rc))
                Log::Error("prefs: " + path_ + " is locked by another program; " + Changes(n) +
                           " are kept and written once it lets go");
            else
                Log::Error("prefs: cannot write " + Changes(n) + " to " + path_ + " (" + error +
                           "); they are kept and written again at the next frame");
        }
        flushFailing_ = true;
        return false;
    }
    if (flushFailing_) Log::Info("prefs: writing to " + path_ + " works again");
    flushFailing_ = false;
    dirtyKeys_.clear();
    dirtyConsent_.clear();
    return true;
}

std::string PrefsStore::PendingKeyList() const {
    std::vector<std::string> keys(dirtyKeys_.begin(), dirtyKeys_.end());
    for (const auto& section : dirtyConsent_) keys.push_back("consent " + section);
    for (const auto& key : memoryOnlyChanges_) keys.push_back(key);
    std::string list;
    for (size_t i = 0; i < keys.size() && i < kKeysNamed; ++i)
        list += (i ? ", " : "") + EscapePrefText(keys[i]);
    if (keys.size() > kKeysNamed) list += " and " + std::to_string(keys.size() - kKeysNamed) + " more";
    return list;
}

size_t PrefsStore::FlushAtExit() {
    exitReported_ = true;
    size_t lost = 0;
    if (db_ && HasPendingWrites()) {
        // Leaving is no frame: another program's lock is worth a short wait now.
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        std::string error;
        int rc = SQLITE_OK;
        if (WritePending(error, rc)) {
            dirtyKeys_.clear();
            dirtyConsent_.clear();
        } else {
            lost = dirtyKeys_.size() + dirtyConsent_.size();
            Log::Error("prefs: " + Changes(lost) + " could not be written to " + path_ + " (" + error +
                       ") and " + (lost == 1 ? "is" : "are") + " lost: " + PendingKeyList());
        }
        sqlite3_busy_timeout(db_, 0);
    }
    if (!memoryOnlyChanges_.empty()) {
        const size_t n = memoryOnlyChanges_.size();
        std::string keys;
        for (const auto& key : memoryOnlyChanges_) {
            if (!keys.empty()) keys += ", ";
            keys += EscapePrefText(key);
        }
        Log::Error("prefs: " + Changes(n) + " of this run " + (n == 1 ? "was" : "were") +
                   " kept in memory only (" + path_ + " could not be used) and " + (n == 1 ? "is" : "are") +
                   " lost: " + keys);
        lost += n;
        memoryOnlyChanges_.clear();
    }
    return lost;
}

bool PrefsStore::WritePending(std::string& error, int& rc) {
    assert(db_);
    auto failed = [&](sqlite3_stmt* stmt) {
        error = sqlite3_errmsg(db_);
        rc = sqlite3_extended_errcode(db_);
        if (stmt) sqlite3_reset(stmt);
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return failed(nullptr);

    for (const std::string& key : dirtyKeys_) {
        auto it = values_.find(key);
        assert(it != values_.end());
        const PrefValue& value = it->second;
        sqlite3_stmt* s = upsertPref_;
        int bound = sqlite3_bind_text64(s, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (bound == SQLITE_OK) bound = sqlite3_bind_text(s, 2, PrefTypeName(value), -1, SQLITE_STATIC);
        if (bound == SQLITE_OK) {
            if (const int* i = std::get_if<int>(&value)) {
                bound = sqlite3_bind_int(s, 3, *i);
            } else if (const float* f = std::get_if<float>(&value)) {
                bound = std::isnan(*f) ? sqlite3_bind_null(s, 3) : sqlite3_bind_double(s, 3, *f);
            } else {
                const std::string& str = std::get<std::string>(value);
                bound = sqlite3_bind_text64(s, 3, str.data(), str.size(), SQLITE_STATIC, SQLITE_UTF8);
            }
        }
        if (bound != SQLITE_OK || sqlite3_step(s) != SQLITE_DONE) return failed(s);
        sqlite3_reset(s);
    }
    for (const std::string& section : dirtyConsent_) {
        sqlite3_stmt* s = upsertConsent_;
        int bound = sqlite3_bind_text64(s, 1, section.data(), section.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (bound == SQLITE_OK) bound = sqlite3_bind_int(s, 2, consent_.find(section)->second);
        if (bound != SQLITE_OK || sqlite3_step(s) != SQLITE_DONE) return failed(s);
        sqlite3_reset(s);
    }
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return failed(nullptr);
    return true;
}

}  // namespace hh
