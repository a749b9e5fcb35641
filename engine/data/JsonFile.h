#pragma once
// Reads a content file as JSON. Comments (// and /* */) are allowed so that scene files can explain
// themselves. A file that cannot be read or parsed is reported as one line naming the file and the line:
//   content/scenes/Level3.json:12: invalid JSON: syntax error while parsing object - unexpected '}'
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/data/ProblemLog.h"

namespace hh {

std::optional<nlohmann::json> ReadJsonFile(const std::filesystem::path& path, const std::string& displayName,
                                           const LineReporter& report);
// "file:line: invalid JSON: what" for a parse error at 1-based byte `byte` of `text`.
std::string ParseErrorLine(const std::string& displayName, const std::string& text, size_t byte,
                           const std::string& libraryMessage);
// Reads a file's text; false (with one reported line) when it cannot be read.
bool ReadTextFile(const std::filesystem::path& path, const std::string& displayName, std::string& text,
                  const LineReporter& report);
// The same for at most the first `limit` bytes; a shorter text means the file ended first.
bool ReadTextPrefix(const std::filesystem::path& path, const std::string& displayName, size_t limit,
                    std::string& text, const LineReporter& report);

}  // namespace hh
