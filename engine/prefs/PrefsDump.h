#pragma once
// The text form of the preferences, as `harborhaul prefs` prints it: one line per key,
//   key<TAB>type<TAB>value
// sorted by key, type one of int, float, string. Floats are written in the shortest form that reads back to
// the same float. Backslash, tab, newline and carriage return inside keys and strings are written as \\, \t,
// \n and \r, so every key is exactly one line.
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "engine/prefs/PrefsStore.h"

namespace hh {

void DumpPrefs(const PrefsStore& store, std::ostream& out);

// The value as the dump writes it, unescaped ("3", "0.1", "nan", "-inf", or the string itself).
std::string FormatPrefValue(const PrefValue& value);

// A value as a player or a scenario types it: "int" (a whole number within 32 bits), "float" (a finite number
// within the float range) or "string" (any text). nullopt, with one line in `why`, when it does not fit.
std::optional<PrefValue> ParsePrefValue(std::string_view type, std::string_view text, std::string& why);

// Backslash, tab, newline and carriage return escaped as above; also used to keep keys in log lines on one
// line.
std::string EscapePrefText(std::string_view text);

}  // namespace hh
