#include "engine/data/JsonFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace hh {

bool ReadTextFile(const std::filesystem::path& path, const std::string& displayName, std::string& text,
                  const LineReporter& report) {
    return ReadTextPrefix(path, displayName, std::string::npos, text, report);
}

bool ReadTextPrefix(const std::filesystem::path& path, const std::string& displayName, size_t limit,
                    std::string& text, const LineReporter& report) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        report(displayName + ": cannot be read (" + std::strerror(errno) + ")");
        return false;
    }
    text.clear();
    // Straight into the string: all at once when the file tells its size, otherwise a block at a time.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size >= 0 && in) {
        text.resize(std::min(limit, static_cast<size_t>(size)));
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<size_t>(in.gcount()));
    } else {
        in.clear();
        constexpr size_t kBlock = 64 * 1024;
        while (text.size() < limit && in) {
            const size_t at = text.size();
            text.resize(at + std::min(kBlock, limit - at));
            in.read(text.data() + at, static_cast<std::streamsize>(text.size() - at));
            text.resize(at + static_cast<size_t>(in.gcount()));
        }
    }
    if (in.bad()) {
        report(displayName + ": cannot be read (" + std::strerror(errno) + ")");
        return false;
    }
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

namespace {

// Reads a document only to find where the library gives up on it: parse errors carry their byte, but the
// range error of a number beyond double range (1e999) does not, so a second pass over the text finds it.
class ErrorLocator : public nlohmann::json_sax<nlohmann::json> {
  public:
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::json::exception&) override {
        byte = position;
        return false;
    }
    size_t byte = 0;
};

size_t LocateError(const std::string& text) {
    ErrorLocator locator;
    nlohmann::json::sax_parse(text, &locator, nlohmann::json::input_format_t::json, /*strict=*/true,
                              /*ignore_comments=*/true);
    return locator.byte;
}

}  // namespace

std::optional<nlohmann::json> ReadJsonFile(const std::filesystem::path& path, const std::string& displayName,
                                           const LineReporter& report) {
    std::string text;
    if (!ReadTextFile(path, displayName, text, report)) return std::nullopt;
    try {
        return nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/true, /*ignore_comments=*/true);
    } catch (const nlohmann::json::parse_error& e) {
        report(ParseErrorLine(displayName, text, e.byte, e.what()));
    } catch (const nlohmann::json::exception& e) {
        // "[json.exception.out_of_range.406] number overflow parsing '1e999'" and the like.
        std::string what = e.what();
        if (size_t p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
        report(ParseErrorLine(displayName, text, LocateError(text), "parse error: " + what));
    }
    return std::nullopt;
}

}  // namespace hh
