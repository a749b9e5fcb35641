#include "engine/data/JsonFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace hh {

bool ReadTextFile(const std::filesystem::path& path, const std::string& displayName, std::string& text,
                  const LineReporter& report) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        report(displayName + ": cannot be read (" + std::strerror(errno) + ")");
        return false;
    }
    std::ostringstream buf;
    buf << in.rdbuf();
    text = buf.str();
    return true;
}

std::string ParseErrorLine(const std::string& displayName, const std::string& text, size_t byte,
                           const std::string& libraryMessage) {
    // `byte` is 1-based and points at (or just past) the offending character.
    size_t end = std::min<size_t>(byte == 0 ? 0 : byte - 1, text.size());
    size_t line = 1;
    for (size_t i = 0; i < end; ++i)
        if (text[i] == '\n') ++line;
    // The library's text reads "[json.exception.parse_error.101] parse error at line 3, column 5: <what>".
    std::string what = libraryMessage;
    if (size_t p = what.find("parse error"); p != std::string::npos) {
        size_t colon = what.find(": ", p);
        if (colon != std::string::npos) what = what.substr(colon + 2);
    }
    return displayName + ":" + std::to_string(line) + ": invalid JSON: " + what;
}

std::optional<nlohmann::json> ReadJsonFile(const std::filesystem::path& path, const std::string& displayName,
                                           const LineReporter& report) {
    std::string text;
    if (!ReadTextFile(path, displayName, text, report)) return std::nullopt;
    try {
        return nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/true, /*ignore_comments=*/true);
    } catch (const nlohmann::json::parse_error& e) {
        report(ParseErrorLine(displayName, text, e.byte, e.what()));
        return std::nullopt;
    }
}

}  // namespace hh
