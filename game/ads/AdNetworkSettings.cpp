/*
 * Fills static ad ids and policy links from one JSON settings file. EnsureLoaded finds the content
 * directory and calls Load once; Load clears everything, then stores each string it finds and
 * warns about the rest. Check runs the same key walk for content validation but leaves the live
 * values alone. Both take their keys from the same two tables, so a new setting added to a table
 * is cleared, loaded and checked alike.
 */
#include "game/ads/AdNetworkSettings.h"

#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/data/ContentSceneSource.h"
#include "engine/data/JsonFile.h"
#include "game/flow/LaunchOptions.h"

namespace hh {

std::string AdNetworkSettings::admobApId;
std::string AdNetworkSettings::admobBannerAdId;
std::string AdNetworkSettings::admobIntertetitalAdId;
std::string AdNetworkSettings::admobRewardedAdId;
std::string AdNetworkSettings::admobNativeAdId;
std::string AdNetworkSettings::testAdDeviceId;
std::string AdNetworkSettings::adNetworkPolicyLink;
std::string AdNetworkSettings::videoNetworkPolicyLink;
std::string AdNetworkSettings::furtherNetworkPolicyLink;
std::string AdNetworkSettings::analyticsPolicyLink;
bool AdNetworkSettings::loaded_ = false;

namespace {

// Ties a JSON key to the string that receives it. The pointer is not owned.
struct Setting {
    const char* key;
    std::string* value;
};

std::vector<Setting> Identifiers() {
    return {{"admobApId", &AdNetworkSettings::admobApId},
            {"admobBannerAdId", &AdNetworkSettings::admobBannerAdId},
            {"admobIntertetitalAdId", &AdNetworkSettings::admobIntertetitalAdId},
            {"admobRewardedAdId", &AdNetworkSettings::admobRewardedAdId},
            {"admobNativeAdId", &AdNetworkSettings::admobNativeAdId},
            {"testAdDeviceId", &AdNetworkSettings::testAdDeviceId}};
}

std::vector<Setting> PolicyLinks() {
    return {{"adNetwork", &AdNetworkSettings::adNetworkPolicyLink},
            {"videoNetwork", &AdNetworkSettings::videoNetworkPolicyLink},
            {"furtherNetwork", &AdNetworkSettings::furtherNetworkPolicyLink},
            {"analytics", &AdNetworkSettings::analyticsPolicyLink}};
}

// Reads each key of `settings` from `object`; names the keys that are missing or not strings in `bad`.
void ReadStrings(const nlohmann::json* object, const std::vector<Setting>& settings,
                 const std::string& prefix, std::vector<std::string>& bad) {
    for (const Setting& s : settings) {
        const nlohmann::json* v = nullptr;
        if (object && object->is_object()) {
            auto it = object->find(s.key);
            if (it != object->end()) v = &*it;
        }
        // A missing or mistyped key leaves its target untouched; after Load's Clear that means
        // empty.
        if (v && v->is_string())
            *s.value = v->get<std::string>();
        else
            bad.push_back(prefix + s.key);
    }
}

}  // namespace

void AdNetworkSettings::Clear() {
    for (const auto& s : Identifiers()) s.value->clear();
    for (const auto& s : PolicyLinks()) s.value->clear();
    // Lets the next EnsureLoaded read the file again.
    loaded_ = false;
}

namespace {

// The keys of `json` that are missing or not strings, as "admobBannerAdId, policyLinks.analytics"; every good
// one is stored when `store` is set.
std::string BadKeys(const nlohmann::json& json, bool store) {
    std::vector<std::string> bad;
    auto identifiers = Identifiers();
    auto links = PolicyLinks();
    std::string scratch;
    // For a check, each target is pointed at a throwaway string, so the walk cannot overwrite
    // settings in use.
    if (!store)
        for (auto* list : {&identifiers, &links})
            for (Setting& s : *list) s.value = &scratch;
    ReadStrings(&json, identifiers, "", bad);
    auto it = json.find("policyLinks");
    // Without a `policyLinks` object every link is listed as bad, each with its prefix.
    ReadStrings(it == json.end() ? nullptr : &*it, links, "policyLinks.", bad);
    std::string keys;
    for (const auto& k : bad) keys += (keys.empty() ? "" : ", ") + k;
    // The verb completes the callers' sentence: one key gives "testAdDeviceId is", two give
    // "admobApId, testAdDeviceId are", and both callers add "missing or not a string".
    if (!keys.empty()) keys += bad.size() == 1 ? " is" : " are";
    return keys;
}

}  // namespace

bool AdNetworkSettings::Load(const std::filesystem::path& file) {
    Clear();
    // Set before reading, so a missing or broken file is tried once and not at every EnsureLoaded.
    loaded_ = true;
    const std::string display = file.string();
    std::string problem;
    auto json = ReadJsonFile(file, display, [&](const std::string& line) { problem = line; });
    if (!json || !json->is_object()) {
        // The reader gave no message, as when the file parses but holds a list, so one is made
        // here.
        if (problem.empty()) problem = display + ": expected a JSON object";
        Log::Warning(problem + "; the ad unit ids stay empty");
        return false;
    }
    if (std::string keys = BadKeys(*json, /*store=*/true); !keys.empty())
        Log::Warning(display + ": " + keys + " missing or not a string; left empty");
    return true;
}

int AdNetworkSettings::Check(const std::filesystem::path& file, const std::string& displayName,
                             const std::function<void(const std::string&)>& report) {
    // Whether the file is JSON at all is the content check's own question; only what it holds is asked here.
    auto json = ReadJsonFile(file, displayName, [](const std::string&) {});
    // Returns the number of reports made, 0 or 1: several bad keys share one line.
    if (!json) return 0;
    if (!json->is_object()) {
        report(displayName + ": expected a JSON object");
        return 1;
    }
    const std::string keys = BadKeys(*json, /*store=*/false);
    if (keys.empty()) return 0;
    report(displayName + ": " + keys + " missing or not a string");
    return 1;
}

void AdNetworkSettings::EnsureLoaded() {
    if (loaded_) return;
    // A content directory from the launch options wins; otherwise the running scene source is
    // asked, if it reads from content.
    std::filesystem::path dir = LaunchOptions::contentDir;
    if (dir.empty()) {
        Runtime* runtime = Runtime::Current();
        if (auto* content = runtime ? dynamic_cast<ContentSceneSource*>(runtime->sceneSource()) : nullptr)
            dir = content->index().dir();
    }
    if (dir.empty()) {
        // Marked as loaded although nothing was read, so the warning appears once. Clear or a
        // direct Load can still start over.
        loaded_ = true;
        Log::Warning(std::string("Ad settings: no content directory to read ") + kSettingsFile +
                     " from; the ad unit ids stay empty");
        return;
    }
    Load(dir / kSettingsFile);
}

}  // namespace hh
