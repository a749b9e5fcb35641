// Reading tools/levelgen/levels.json into level rows.
#include <nlohmann/json.hpp>

#include "tools/levelgen/LevelGen.h"

namespace levelgen {

using Json = nlohmann::ordered_json;

namespace {

// Reads one whole-number field. A missing optional key counts as success and leaves out at the
// default it came with, while a key that is present with the wrong type fails even when optional.
bool ReadInt(const Json& row, const char* key, int& out, bool required, std::string& error) {
    if (!row.contains(key)) {
        if (required) error = std::string("missing \"") + key + "\"";
        return !required;
    }
    // A value written as 3.0 is parsed as floating point, so it is refused here.
    if (!row[key].is_number_integer()) {
        error = std::string("\"") + key + "\" must be a whole number";
        return false;
    }
    out = row[key].get<int>();
    return true;
}

}  // namespace

// Appends each row as soon as it passes, without clearing out first; after a failure the rows
// before the bad one are still in it.
bool ReadLevels(const std::string& text, std::vector<LevelRow>& out, std::string& error) {
    // With exceptions off, a syntax error comes back as a discarded value, which the next test
    // catches.
    Json doc = Json::parse(text, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("levels") || !doc["levels"].is_array()) {
        error = "the table must be an object with a \"levels\" array";
        return false;
    }
    int index = 0;
    for (const Json& row : doc["levels"]) {
        ++index;
        LevelRow s;
        std::string why;
        int seed = 1;
        // The chain stops at the first failure, so why describes the first bad field in this
        // order. Fields passed with false keep the defaults of LevelRow when absent.
        bool ok = row.is_object() && ReadInt(row, "level", s.level, true, why) &&
                  ReadInt(row, "clock", s.clock, true, why) &&
                  ReadInt(row, "checkpoints", s.checkpoints, true, why) &&
                  ReadInt(row, "stars", s.stars, true, why) && ReadInt(row, "hills", s.hills, false, why) &&
                  ReadInt(row, "seed", seed, false, why) && ReadInt(row, "balls", s.balls, false, why) &&
                  ReadInt(row, "otherballs", s.otherballs, false, why) &&
                  ReadInt(row, "items", s.items, false, why) &&
                  ReadInt(row, "crashZones", s.crashZones, false, why) &&
                  ReadInt(row, "roadClosers", s.roadClosers, false, why) &&
                  ReadInt(row, "props", s.props, false, why) && ReadInt(row, "target", s.target, false, why);
        // contains has to come before the lookup: on a const object, operator[] with a missing key
        // is undefined behaviour.
        if (ok && !(row.contains("route") && row["route"].is_string())) {
            why = "\"route\" must be a string of legs";
            ok = false;
        }
        if (ok) s.route = row["route"].get<std::string>();
        if (ok && row.contains("coastGap")) {
            if (!row["coastGap"].is_number()) {
                why = "\"coastGap\" must be a number";
                ok = false;
            } else {
                s.coastGap = row["coastGap"].get<double>();
            }
        }
        if (ok && row.contains("traffic")) {
            if (!row["traffic"].is_array()) {
                why = "\"traffic\" must be a list of [width, depth, cars]";
                ok = false;
            }
            // After a failed type check this walks an empty list, so the message already set in
            // why stands.
            for (const Json& t : ok ? row["traffic"] : Json::array()) {
                if (!t.is_array() || t.size() != 3 || !t[0].is_number() || !t[1].is_number() ||
                    !t[2].is_number_integer()) {
                    why = "each \"traffic\" entry must be [width, depth, cars]";
                    ok = false;
                    break;
                }
                // The order follows LoopRow: [60, 100, 1] is a loop 60 m wide and 100 m deep with
                // one car.
                s.traffic.push_back({t[0].get<double>(), t[1].get<double>(), t[2].get<int>()});
            }
        }
        if (ok && row.contains("crossings")) {
            if (!row["crossings"].is_array()) {
                why = "\"crossings\" must be a list of [leg, width, depth, cars]";
                ok = false;
            }
            for (const Json& t : ok ? row["crossings"] : Json::array()) {
                // The leg and the car count must be whole numbers, the two sizes may be fractions.
                // [2, 40, 60, 2] puts a loop on the third leg, 40 m along the route and 60 m
                // across it, with two cars.
                if (!t.is_array() || t.size() != 4 || !t[0].is_number_integer() || !t[1].is_number() ||
                    !t[2].is_number() || !t[3].is_number_integer()) {
                    why = "each \"crossings\" entry must be [leg, width, depth, cars]";
                    ok = false;
                    break;
                }
                s.crossings.push_back(
                    {t[0].get<int>(), t[1].get<double>(), t[2].get<double>(), t[3].get<int>()});
            }
        }
        if (!ok) {
            // index has already been raised for this row, so the first one is reported as
            // levels[0]. why is still empty only when the row was not an object, as the other
            // failures fill it in.
            error = "levels[" + std::to_string(index - 1) + "]: " + (why.empty() ? "must be an object" : why);
            return false;
        }
        // A negative seed wraps round to a large unsigned one: -1 becomes 4294967295.
        s.seed = static_cast<uint32_t>(seed);
        out.push_back(std::move(s));
    }
    return true;
}

}  // namespace levelgen
