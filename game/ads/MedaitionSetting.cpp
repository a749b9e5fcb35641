/*
 * Fills a set of static strings from one JSON file, and keeps them empty where the file gives
 * nothing usable. EnsureLoaded picks the directory and passes the path to Load, which clears
 * everything, parses the file and hands two key tables to ReadStrings. Those tables pair each JSON
 * key with the string it fills, and Clear walks the same tables, so a setting left out of them is
 * neither read nor reset.
 */
#include "game/ads/MedaitionSetting.h"

#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/data/ContentSceneSource.h"
#include "engine/data/JsonFile.h"
#include "game/flow/LaunchOptions.h"

namespace hh {

std::string MedaitionSetting::admobApId;
std::string MedaitionSetting::admobBannerAdId;
std::string MedaitionSetting::admobIntertetitalAdId;
std::string MedaitionSetting::admobRewardedAdId;
std::string MedaitionSetting::admobNativeAdId;
std::string MedaitionSetting::testAdDeviceId;
std::string MedaitionSetting::adNetworkPolicyLink;
std::string MedaitionSetting::videoNetworkPolicyLink;
std::string MedaitionSetting::furtherNetworkPolicyLink;
std::string MedaitionSetting::analyticsPolicyLink;
bool MedaitionSetting::loaded_ = false;

namespace {

// Points at a static string of the class, so writing through it changes the setting itself even
// though the tables are built anew on each call.
struct Setting {
    const char* key;
    std::string* value;
};

std::vector<Setting> Identifiers() {
    return {{"admobApId", &MedaitionSetting::admobApId},
            {"admobBannerAdId", &MedaitionSetting::admobBannerAdId},
            {"admobIntertetitalAdId", &MedaitionSetting::admobIntertetitalAdId},
            {"admobRewardedAdId", &MedaitionSetting::admobRewardedAdId},
            {"admobNativeAdId", &MedaitionSetting::admobNativeAdId},
            {"testAdDeviceId", &MedaitionSetting::testAdDeviceId}};
}

std::vector<Setting> PolicyLinks() {
    return {{"adNetwork", &MedaitionSetting::adNetworkPolicyLink},
            {"videoNetwork", &MedaitionSetting::videoNetworkPolicyLink},
            {"furtherNetwork", &MedaitionSetting::furtherNetworkPolicyLink},
            {"analytics", &MedaitionSetting::analyticsPolicyLink}};
}

// Reads each key of `settings` from `object`; names the keys that are missing or not strings in `bad`.
void ReadStrings(const nlohmann::json* object, const std::vector<Setting>& settings, const std::string& prefix,
                 std::vector<std::string>& bad) {
    for (const Setting& s : settings) {
        const nlohmann::json* v = nullptr;
        if (object && object->is_object()) {
            auto it = object->find(s.key);
            if (it != object->end()) v = &*it;
        }
        // An empty JSON string passes as valid and is not reported. A rejected key leaves its
        // target untouched, which is empty only because Load cleared it first.
        if (v && v->is_string()) *s.value = v->get<std::string>();
        else bad.push_back(prefix + s.key);
    }
}

}  // namespace

void MedaitionSetting::Clear() {
    for (const auto& s : Identifiers()) s.value->clear();
    for (const auto& s : PolicyLinks()) s.value->clear();
    loaded_ = false;
}

bool MedaitionSetting::Load(const std::filesystem::path& file) {
    Clear();
    // Must follow Clear, which resets the flag. Set before reading, so a failed read also counts
    // and EnsureLoaded does not try again.
    loaded_ = true;
    const std::string display = file.string();
    std::string problem;
    auto json = ReadJsonFile(file, display, [&](const std::string& line) { problem = line; });
    if (!json || !json->is_object()) {
        if (problem.empty()) problem = display + ": expected a JSON object";
        Log::Warning(problem + "; the ad unit ids stay empty");
        return false;
    }
    std::vector<std::string> bad;
    ReadStrings(&*json, Identifiers(), "", bad);
    auto links = json->find("policyLinks");
    // Without a policyLinks object, all four links are reported, as in "policyLinks.analytics".
    ReadStrings(links == json->end() ? nullptr : &*links, PolicyLinks(), "policyLinks.", bad);
    if (!bad.empty()) {
        std::string keys;
        // Two bad keys give "admobApId, policyLinks.analytics are missing"; a single one takes
        // "is".
        for (const auto& k : bad) keys += (keys.empty() ? "" : ", ") + k;
        Log::Warning(display + ": " + keys + (bad.size() == 1 ? " is" : " are") +
                     " missing or not a string; left empty");
    }
    return true;
}

void MedaitionSetting::EnsureLoaded() {
    if (loaded_) return;
    std::filesystem::path dir = LaunchOptions::contentDir;
    if (dir.empty()) {
        Runtime* runtime = Runtime::Current();
        // With no runtime, or a scene source of another type, the directory stays empty and the
        // branch below ends the search.
        if (auto* content = runtime ? dynamic_cast<ContentSceneSource*>(runtime->sceneSource()) : nullptr)
            dir = content->index().dir();
    }
    if (dir.empty()) {
        loaded_ = true;
        Log::Warning(std::string("Ad settings: no content directory to read ") + kSettingsFile +
                     " from; the ad unit ids stay empty");
        return;
    }
    Load(dir / kSettingsFile);
}

}  // namespace hh
