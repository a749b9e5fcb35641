#pragma once
// The preferences as game code reaches them: static calls forwarding to the store installed as current
// (PrefsService installs its store). With no store installed, reads give the defaults and writes are dropped;
// the first such call logs one line, so a missing store is visible without flooding the log.
#include <string>
#include <string_view>

#include "engine/prefs/PrefsStore.h"

namespace hh {

class PlayerPrefs {
  public:
    // Installs `store` (nullptr uninstalls). The store must outlive its installation.
    static void Use(PrefsStore* store);
    static PrefsStore* Current() { return current_; }

    static int GetInt(std::string_view key);
    static int GetInt(std::string_view key, int defaultValue);
    static float GetFloat(std::string_view key);
    static float GetFloat(std::string_view key, float defaultValue);
    static std::string GetString(std::string_view key);
    static std::string GetString(std::string_view key, std::string_view defaultValue);
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);

  private:
    static PrefsStore* Store(std::string_view call, std::string_view key);

    static PrefsStore* current_;
    static bool missingLogged_;
};

}  // namespace hh
