#pragma once
// Helpers for the preferences tests: a fresh temporary directory per test, raw file access, and a second
// SQLite connection that looks at a store file the way another process would.
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace hh::test {

class TempDir {
  public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "hh-prefs-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
        path_ = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

inline std::string ReadBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteBytes(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs `sql` on its own connection to the file (created only when asked); every row as text, NULL as
// "<null>". With `leaveWal` a WAL-mode file keeps this connection's changes in its -wal, as after a crash.
inline std::vector<std::vector<std::string>> Query(const std::string& file, const std::string& sql,
                                                   bool create = false, bool leaveWal = false) {
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        std::string msg = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + file + ": " + msg);
    }
    if (leaveWal) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    std::vector<std::vector<std::string>> rows;
    const char* tail = sql.c_str();
    while (*tail) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, tail, -1, &stmt, &tail) != SQLITE_OK) {
            std::string msg = sqlite3_errmsg(db);
            sqlite3_close(db);
            throw std::runtime_error("bad test query: " + msg);
        }
        if (!stmt) break;
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                const void* b = sqlite3_column_blob(stmt, c);
                row.push_back(sqlite3_column_type(stmt, c) == SQLITE_NULL
                                  ? std::string("<null>")
                                  : std::string(static_cast<const char*>(b), sqlite3_column_bytes(stmt, c)));
            }
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE) {
            std::string msg = sqlite3_errmsg(db);
            sqlite3_close(db);
            throw std::runtime_error("test query failed: " + msg);
        }
    }
    sqlite3_close(db);
    return rows;
}

inline void Exec(const std::string& file, const std::string& sql, bool create = false) {
    Query(file, sql, create);
}
inline void ExecLeavingWal(const std::string& file, const std::string& sql) {
    Query(file, sql, false, true);
}

}  // namespace hh::test
