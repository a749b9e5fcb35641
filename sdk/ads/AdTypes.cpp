/*
 * Maps the ad enums to fixed lower-case words. The switches have no default, so a compiler that
 * warns about unhandled enumerators can point out a newly added one. The results are string
 * literals: they stay valid for the whole run and must not be freed.
 */
#include "sdk/ads/AdTypes.h"

namespace hh::ads {

const char* AdFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return "banner";
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
    }
    return "?";
}

const char* AdPositionName(AdPosition position) {
    switch (position) {
        case AdPosition::Top:
            return "top";
        case AdPosition::Bottom:
            return "bottom";
        case AdPosition::TopLeft:
            return "top-left";
        case AdPosition::TopRight:
            return "top-right";
        case AdPosition::BottomLeft:
            return "bottom-left";
        case AdPosition::BottomRight:
            return "bottom-right";
        case AdPosition::Center:
            return "centre";
        case AdPosition::Custom:
            return "custom";
    }
    // Reached only by a value that is none of the enumerators, for example one cast from an
    // integer.
    return "?";
}

const char* TagName(TagForChildDirectedTreatment tag) {
    switch (tag) {
        case TagForChildDirectedTreatment::Unspecified:
            return "unspecified";
        case TagForChildDirectedTreatment::False:
            return "false";
        case TagForChildDirectedTreatment::True:
            return "true";
    }
    return "?";
}

}  // namespace hh::ads
