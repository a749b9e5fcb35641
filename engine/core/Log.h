#pragma once
// The game's log: plain text lines to stderr, to a log file in the data directory, and to an in-memory list
// that tests and scenarios read. Warnings and errors carry a "warning: " / "error: " prefix so a run can be
// scanned for them; info lines are written as given. Every line stays one line of text whatever it quotes
// (a binary file's bytes, a foreign database's message): see Printable.
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace hh {

class Log {
  public:
    enum class Level { Info, Warning, Error };

    static void Info(std::string_view text) { Write(Level::Info, text); }
    static void Warning(std::string_view text) { Write(Level::Warning, text); }
    static void Error(std::string_view text) { Write(Level::Error, text); }
    // Writes the warning only the first time `key` is seen in this run.
    static void WarningOnce(std::string_view key, std::string_view text);
    static void ErrorOnce(std::string_view key, std::string_view text);
    static void Write(Level level, std::string_view text);
    // The text as a line holds it: tab, newline and carriage return as \t \n \r, other control bytes and
    // every byte that is not part of well-formed UTF-8 as \xNN; good UTF-8 is kept.
    static std::string Printable(std::string_view text);

    // Where lines go besides memory. Both may be switched off (tests keep stderr quiet).
    static void SetEcho(bool toStderr);
    static bool OpenFile(const std::string& path);
    static void CloseFile();

    // Every line written so far (with its prefix), oldest first; kept for scenarios and tests.
    static std::vector<std::string> Lines();
    static size_t LineCount();
    static bool Contains(std::string_view fragment, size_t fromLine = 0);
    static size_t CountWarnings(size_t fromLine = 0);
    static void Clear();

  private:
    friend class LogCapture;
    static std::mutex mutex_;
};

// Captures log lines for the lifetime of the object; used by tests to assert on error paths.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    std::vector<std::string> Lines() const;
    bool Contains(std::string_view fragment) const;
    size_t Count(std::string_view fragment) const;
    size_t Warnings() const;

  private:
    size_t start_;
};

}  // namespace hh
