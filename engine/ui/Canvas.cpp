/*
 * Computes how many pixels a canvas unit covers, from a fixed factor or the screen size, and keeps
 * the runtime's Canvas index in step through Enlist.
 */
#include "engine/ui/Canvas.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/math/Mathf.h"

namespace hh {

void Canvas::Enlist(bool listed) {
    runtime().Index<Canvas>().Set(*this, listed);
}

float Canvas::ScaleFactorFor(Vec2 screenSize) const {
    auto bad = [this](const char* what) {
        std::string where = attached() ? gameObject().Path() : std::string("(detached)");
        std::string line = "Canvas on '" + where + "': " + what + "; drawing at one pixel per unit";
        Log::WarningOnce(line, line);
        return 1.0f;
    };
    if (!scaleWithScreenSize) {
        // Written as a negated comparison so that NaN fails too.
        if (!(scaleFactor > 0.0f) || !std::isfinite(scaleFactor))
            return bad("scaleFactor is not a positive number");
        return scaleFactor;
    }
    if (!(referenceResolution.x > 0.0f && referenceResolution.y > 0.0f) ||
        !std::isfinite(referenceResolution.x) || !std::isfinite(referenceResolution.y))
        return bad("referenceResolution is not a positive size");
    // Blend in log space so that doubling the width and halving the height cancel out at a match of 0.5.
    float logWidth = std::log2(std::max(screenSize.x, 1.0f) / referenceResolution.x);
    // The floor of 1 pixel keeps the logarithm finite for an empty screen.
    float logHeight = std::log2(std::max(screenSize.y, 1.0f) / referenceResolution.y);
    float match = std::isfinite(matchWidthOrHeight) ? Mathf::Clamp01(matchWidthOrHeight) : 0.5f;
    // With a 1280x720 reference and a 2560x720 screen the logs are 1 and 0; a match of 0.5 blends
    // them to 0.5, a scale of about 1.41.
    return std::exp2(Mathf::LerpUnclamped(logWidth, logHeight, match));
}

}  // namespace hh
