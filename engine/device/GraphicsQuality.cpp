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

void GraphicsQuality::Reset() {
    gQuality = QualityState{};
}

}  // namespace hh
