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
    loaded_ = false;
}

bool AdNetworkSettings::Load(const std::filesystem::path& file) {
    Clear();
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
    ReadStrings(links == json->end() ? nullptr : &*links, PolicyLinks(), "policyLinks.", bad);
    if (!bad.empty()) {
        std::string keys;
        for (const auto& k : bad) keys += (keys.empty() ? "" : ", ") + k;
        Log::Warning(display + ": " + keys + (bad.size() == 1 ? " is" : " are") +
                     " missing or not a string; left empty");
    }
    return true;
}

void AdNetworkSettings::EnsureLoaded() {
    if (loaded_) return;
    std::filesystem::path dir = LaunchOptions::contentDir;
    if (dir.empty()) {
        Runtime* runtime = Runtime::Current();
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
