/*
 * Holds the requested quality level, a counter of its changes and the level reported for Auto, all
 * in one global. Request and ReportAutoPick write it and the getters read it, so the two sides
 * never call each other. The rest turns levels into names and a stored pick into text and back.
 */
#include "engine/device/GraphicsQuality.h"

namespace hh {

namespace {

struct QualityState {
    GraphicsQualityLevel requested = GraphicsQualityLevel::Auto;
    uint64_t requests = 0;
    std::optional<GraphicsQualityLevel> autoPick;
};

QualityState gQuality;

}  // namespace

GraphicsQualityLevel GraphicsQuality::Requested() {
    return gQuality.requested;
}

void GraphicsQuality::Request(GraphicsQualityLevel level) {
    // Asking for the same level again must not move the counter, or it would look like a new
    // request.
    if (level == gQuality.requested) return;
    gQuality.requested = level;
    ++gQuality.requests;
}

uint64_t GraphicsQuality::RequestCount() {
    return gQuality.requests;
}

std::optional<GraphicsQualityLevel> GraphicsQuality::AutoPick() {
    return gQuality.autoPick;
}

void GraphicsQuality::ReportAutoPick(GraphicsQualityLevel level) {
    // Auto is no outcome, so such a report is dropped and an earlier pick stays.
    if (level != GraphicsQualityLevel::Auto) gQuality.autoPick = level;
}

std::string_view GraphicsQuality::Name(GraphicsQualityLevel level) {
    switch (level) {
        case GraphicsQualityLevel::Auto:
            return "Auto";
        case GraphicsQualityLevel::Low:
            return "Low";
        case GraphicsQualityLevel::Medium:
            return "Medium";
        case GraphicsQualityLevel::High:
            return "High";
    }
    return "Auto";
}

std::optional<GraphicsQualityLevel> GraphicsQuality::FromName(std::string_view name) {
    for (GraphicsQualityLevel level : {GraphicsQualityLevel::Auto, GraphicsQualityLevel::Low,
                                       GraphicsQualityLevel::Medium, GraphicsQualityLevel::High})
        if (Name(level) == name) return level;
    return std::nullopt;
}

std::string GraphicsQuality::FormatStoredPick(GraphicsQualityLevel level, std::string_view conditions) {
    return std::string(Name(level)) + ";" + std::string(conditions);
}

std::optional<GraphicsQuality::StoredPick> GraphicsQuality::ParseStoredPick(std::string_view text,
                                                                            std::string& why) {
    // Cuts at the first semicolon, so the conditions may contain more of them. "High;a;b" is cut
    // at 4 and gives High with "a;b".
    const size_t cut = text.find(';');
    if (cut == std::string_view::npos) {
        why = "no ';' between the level and the conditions";
        return std::nullopt;
    }
    const std::optional<GraphicsQualityLevel> level = FromName(text.substr(0, cut));
    if (!level || *level == GraphicsQualityLevel::Auto) {
        why = "'" + std::string(text.substr(0, cut)) + "' is not Low, Medium or High";
        return std::nullopt;
    }
    // For "Low;" the cut is 3 and the size 4: nothing follows, so the pick could not be matched to
    // any conditions.
    if (cut + 1 == text.size()) {
        why = "no conditions after the level";
        return std::nullopt;
    }
    return StoredPick{*level, std::string(text.substr(cut + 1))};
}

void GraphicsQuality::Reset() {
    gQuality = QualityState{};
}

}  // namespace hh
