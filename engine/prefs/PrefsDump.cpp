/*
 * Converts preference values to and from text. DumpPrefs formats each value first and escapes it
 * afterwards, so the tabs and newlines it adds itself are the only raw ones in its output.
 * ParsePrefValue takes plain text and does no unescaping.
 */
#include "engine/prefs/PrefsDump.h"

#include <charconv>
#include <cmath>

namespace hh {

std::string EscapePrefText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            // The backslash is escaped too, so a typed backslash followed by t stays distinct from
            // an escaped tab.
            case '\\':
                out += "\\\\";
                break;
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
                out += c;
                break;
        }
    }
    return out;
}

std::string FormatPrefValue(const PrefValue& value) {
    if (const int* i = std::get_if<int>(&value)) return std::to_string(*i);
    if (const float* f = std::get_if<float>(&value)) {
        // to_chars writes "nan"/"-nan" with the sign bit; one spelling is enough for a reader.
        if (std::isnan(*f)) return "nan";
        char buf[64];
        // Without a precision argument, to_chars gives the shortest text that reads back to the
        // same float; infinities come out as "inf" and "-inf".
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, *f);
        return ec == std::errc() ? std::string(buf, end) : std::string("nan");
    }
    return std::get<std::string>(value);
}

std::optional<PrefValue> ParsePrefValue(std::string_view type, std::string_view text, std::string& why) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (type == "int") {
        int v = 0;
        auto [p, ec] = std::from_chars(begin, end, v);
        // from_chars stops at the first character it cannot use, so "12abc" yields 12 with p short
        // of end and is refused. Leading spaces and a plus sign fail as well.
        if (!text.empty() && ec == std::errc() && p == end) return PrefValue(v);
        why = "'" + std::string(text) + "' is not an int (a whole number within 32 bits)";
        return std::nullopt;
    }
    if (type == "float") {
        float v = 0;
        auto [p, ec] = std::from_chars(begin, end, v);
        // from_chars accepts "inf" and "nan", hence the extra finite test; a dumped "nan" is
        // therefore refused here.
        if (!text.empty() && ec == std::errc() && p == end && std::isfinite(v)) return PrefValue(v);
        why = "'" + std::string(text) + "' is not a float (a finite number)";
        return std::nullopt;
    }
    if (type == "string") return PrefValue(std::string(text));
    why = "'" + std::string(type) + "' is not a type: int, float or string";
    return std::nullopt;
}

void DumpPrefs(const PrefsStore& store, std::ostream& out) {
    for (const auto& [key, value] : store.values())
        out << EscapePrefText(key) << '\t' << PrefTypeName(value) << '\t'
            << EscapePrefText(FormatPrefValue(value)) << '\n';
}

}  // namespace hh
