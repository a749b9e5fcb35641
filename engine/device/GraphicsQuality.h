#pragma once
// How much the renderer may draw: the player's choice (the settings panel, stored as "GraphicsQuality") and,
// for Auto, the level the renderer picked for this machine. The game asks here; the renderer reads the
// request, and reports the level Auto chose so the settings can show it. A run without a renderer keeps the
// request and reports nothing.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace hh {

enum class GraphicsQualityLevel { Auto = 0, Low = 1, Medium = 2, High = 3 };

class GraphicsQuality {
  public:
    static GraphicsQualityLevel Requested();
    static void Request(GraphicsQualityLevel level);
    // Moves on with every change of the request, so the renderer can tell a new one without comparing.
    static uint64_t RequestCount();

    // What Auto came to, once the renderer has said (never Auto itself).
    static std::optional<GraphicsQualityLevel> AutoPick();
    static void ReportAutoPick(GraphicsQualityLevel level);

    // "Auto", "Low", "Medium", "High".
    static std::string_view Name(GraphicsQualityLevel level);
    // The level named so (exactly as Name writes it), if any.
    static std::optional<GraphicsQualityLevel> FromName(std::string_view name);

    // What Auto picked on this machine, kept between runs in the stored "GraphicsAutoPick" so that a start
    // under the same conditions (window size, driver, thread count: an opaque text the renderer makes) need
    // not measure again. Stored as "<Low|Medium|High>;<conditions>".
    struct StoredPick {
        GraphicsQualityLevel level;
        std::string conditions;
    };
    static constexpr const char* kStoredAutoPickKey = "GraphicsAutoPick";
    static std::string FormatStoredPick(GraphicsQualityLevel level, std::string_view conditions);
    // Nothing, with `why` set, for a text that is not a stored pick.
    static std::optional<StoredPick> ParseStoredPick(std::string_view text, std::string& why);

    // Back to the start-up state: Auto requested, nothing picked.
    static void Reset();
};

}  // namespace hh
