/*
 * Turns each message into one printable line and, under a single mutex, sends it to stderr, an
 * optional file and a bounded in-memory list. Readers address lines by absolute number, counted
 * from the first line written; KeptIndex maps such a number to the list, whose front may have been
 * trimmed or cleared. A LogCapture is just the absolute number at its creation, so its queries
 * cover what was logged since.
 */
#include "engine/core/Log.h"

#include <iostream>
#include <unordered_set>

namespace hh {

namespace {

struct LogState {
    std::vector<std::string> lines;
    size_t dropped = 0;  // lines trimmed from the front; line numbers count them, so captures stay valid
    std::unordered_set<std::string> onceKeys;
    FILE* file = nullptr;
    bool echo = true;
};

LogState& State() {
    static LogState state;
    return state;
}

// Long runs would otherwise grow the in-memory list without bound.
constexpr size_t kMaxLines = 200000;

}  // namespace

// Guards all that State() returns, and isn't recursive: code holding it must not call a Log method
// that locks.
std::mutex Log::mutex_;

namespace {

// Length of the well-formed UTF-8 sequence at the start of `s` (2..4 bytes, no overlong forms, no
// surrogates, nothing past U+10FFFF), or 0.
size_t Utf8SequenceLength(std::string_view s) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(0);
    size_t n = 0;
    unsigned char lo = 0x80, hi = 0xbf;  // the range of the second byte
    if (lead >= 0xc2 && lead <= 0xdf) {
        n = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        n = 3;
        // After e0, a second byte below a0 would be an overlong form; after ed, one above 9f would
        // be a surrogate.
        if (lead == 0xe0) lo = 0xa0;
        if (lead == 0xed) hi = 0x9f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        n = 4;
        if (lead == 0xf0) lo = 0x90;
        if (lead == 0xf4) hi = 0x8f;
    } else {
        return 0;
    }
    // The size test comes first so that byte(1) is not read past the end of a cut-off sequence.
    if (s.size() < n || byte(1) < lo || byte(1) > hi) return 0;
    for (size_t i = 2; i < n; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xbf) return 0;
    return n;
}

}  // namespace

std::string Log::Printable(std::string_view text) {
    static const char* const kHex = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        if (c >= 0x80) {
            // A malformed sequence loses only its first byte to an escape and decoding resumes at
            // the next: bytes e2 82 41 give \xe2\x82A.
            if (size_t n = Utf8SequenceLength(text.substr(i))) {
                out.append(text.substr(i, n));
                i += n;
                continue;
            }
        }
        switch (c) {
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += "\\x";
                out += kHex[c >> 4];
                out += kHex[c & 15];
                break;
        }
        ++i;
    }
    return out;
}

void Log::Write(Level level, std::string_view text) {
    std::string line;
    switch (level) {
        case Level::Info:
            break;
        case Level::Warning:
            line = "warning: ";
            break;
        case Level::Error:
            line = "error: ";
            break;
    }
    line.append(Printable(text));
    std::lock_guard lock(mutex_);
    LogState& s = State();
    if (s.echo) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    if (s.file) {
        std::fwrite(line.data(), 1, line.size(), s.file);
        std::fputc('\n', s.file);
        // Flushed per line so that the file keeps it even if the process dies right after.
        std::fflush(s.file);
    }
    if (s.lines.size() >= kMaxLines) {
        // Dropping half at once makes the costly shift of the vector rare: one per 100000 lines
        // once full. Adding the same amount to dropped keeps absolute numbers unchanged.
        s.lines.erase(s.lines.begin(), s.lines.begin() + kMaxLines / 2);
        s.dropped += kMaxLines / 2;
    }
    s.lines.push_back(std::move(line));
}

void Log::WarningOnce(std::string_view key, std::string_view text) {
    {
        std::lock_guard lock(mutex_);
        // Keys are shared with ErrorOnce, so a key used by either silences both. The lock ends
        // with this block because Warning locks the same mutex again.
        if (!State().onceKeys.emplace(key).second) return;
    }
    Warning(text);
}

void Log::ErrorOnce(std::string_view key, std::string_view text) {
    {
        std::lock_guard lock(mutex_);
        if (!State().onceKeys.emplace(key).second) return;
    }
    Error(text);
}

void Log::SetEcho(bool toStderr) {
    std::lock_guard lock(mutex_);
    State().echo = toStderr;
}

bool Log::OpenFile(const std::string& path) {
    std::lock_guard lock(mutex_);
    LogState& s = State();
    if (s.file) std::fclose(s.file);
    // Appends to an existing file. On failure the pointer is null, so Write skips the file, and
    // the earlier one stays closed.
    s.file = std::fopen(path.c_str(), "a");
    return s.file != nullptr;
}

void Log::CloseFile() {
    std::lock_guard lock(mutex_);
    LogState& s = State();
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
}

std::vector<std::string> Log::Lines() {
    std::lock_guard lock(mutex_);
    return State().lines;
}

size_t Log::LineCount() {
    std::lock_guard lock(mutex_);
    return State().dropped + State().lines.size();
}

// Index into the kept lines of an absolute line number (lines already trimmed count as before the start).
static size_t KeptIndex(size_t absolute) {
    size_t dropped = State().dropped;
    return absolute > dropped ? absolute - dropped : 0;
}

bool Log::Contains(std::string_view fragment, size_t fromLine) {
    std::lock_guard lock(mutex_);
    const auto& lines = State().lines;
    for (size_t i = KeptIndex(fromLine); i < lines.size(); ++i)
        if (lines[i].find(fragment) != std::string::npos) return true;
    return false;
}

size_t Log::CountWarnings(size_t fromLine) {
    std::lock_guard lock(mutex_);
    const auto& lines = State().lines;
    size_t n = 0;
    for (size_t i = KeptIndex(fromLine); i < lines.size(); ++i)
        if (lines[i].starts_with("warning: ") || lines[i].starts_with("error: ")) ++n;
    return n;
}

void Log::Clear() {
    std::lock_guard lock(mutex_);
    // Cleared lines count as dropped, so LineCount doesn't fall and open captures stay aligned.
    // Forgetting the keys lets WarningOnce and ErrorOnce write them again.
    State().dropped += State().lines.size();
    State().lines.clear();
    State().onceKeys.clear();
}

LogCapture::LogCapture() : start_(Log::LineCount()) {}

LogCapture::~LogCapture() = default;

std::vector<std::string> LogCapture::Lines() const {
    std::lock_guard lock(Log::mutex_);
    const auto& all = State().lines;
    size_t from = KeptIndex(start_);
    if (from >= all.size()) return {};
    return {all.begin() + static_cast<std::ptrdiff_t>(from), all.end()};
}

bool LogCapture::Contains(std::string_view fragment) const {
    return Log::Contains(fragment, start_);
}

size_t LogCapture::Count(std::string_view fragment) const {
    size_t n = 0;
    // Counts matching lines, not occurrences, on a copy taken under the lock.
    for (const auto& l : Lines())
        if (l.find(fragment) != std::string::npos) ++n;
    return n;
}

size_t LogCapture::Warnings() const {
    return Log::CountWarnings(start_);
}

}  // namespace hh
