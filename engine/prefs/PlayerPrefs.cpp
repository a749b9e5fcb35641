/*
 * Forwards static preference calls to one shared store pointer. Each read or write first asks
 * Store for that pointer and falls back to the default, or does nothing, when it is null. Use
 * swaps the pointer without taking ownership, so whoever installs a store must uninstall it before
 * destroying it.
 */
#include "engine/prefs/PlayerPrefs.h"

#include "engine/core/Log.h"
#include "engine/prefs/PrefsDump.h"

namespace hh {

PrefsStore* PlayerPrefs::current_ = nullptr;
bool PlayerPrefs::missingLogged_ = false;

void PlayerPrefs::Use(PrefsStore* store) {
    current_ = store;
    // A later gap between stores deserves its own line.
    missingLogged_ = false;
}

// The flag is shared by all calls and keys: once GetInt("a") has logged, SetInt("b") stays silent
// until Use resets it. The key is escaped to keep the message on one line.
PrefsStore* PlayerPrefs::Store(std::string_view call, std::string_view key) {
    if (current_) return current_;
    if (!missingLogged_) {
        missingLogged_ = true;
        Log::Error("PlayerPrefs." + std::string(call) + "(\"" + EscapePrefText(key) +
                   "\"): no preferences store is installed; reads give defaults and writes are dropped");
    }
    return nullptr;
}

int PlayerPrefs::GetInt(std::string_view key) {
    return GetInt(key, 0);
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    PrefsStore* s = Store("GetInt", key);
    return s ? s->GetInt(key, defaultValue) : defaultValue;
}

float PlayerPrefs::GetFloat(std::string_view key) {
    return GetFloat(key, 0.0f);
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    PrefsStore* s = Store("GetFloat", key);
    return s ? s->GetFloat(key, defaultValue) : defaultValue;
}

std::string PlayerPrefs::GetString(std::string_view key) {
    return GetString(key, std::string_view());
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    PrefsStore* s = Store("GetString", key);
    // Both branches return an owned string, so the result does not depend on the caller's default
    // buffer.
    return s ? s->GetString(key, defaultValue) : std::string(defaultValue);
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
    if (PrefsStore* s = Store("SetInt", key)) s->SetInt(key, value);
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
    if (PrefsStore* s = Store("SetFloat", key)) s->SetFloat(key, value);
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    if (PrefsStore* s = Store("SetString", key)) s->SetString(key, value);
}

bool PlayerPrefs::HasKey(std::string_view key) {
    PrefsStore* s = Store("HasKey", key);
    // With no store, a key counts as absent.
    return s && s->HasKey(key);
}

}  // namespace hh
