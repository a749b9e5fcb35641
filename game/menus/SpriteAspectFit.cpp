/*
 * Widens or narrows an object by the ratio between the screen's shape and the 800 x 480 layout.
 * Both components run Fit at Start, and Fit and MultiScaleX both go through Adapted, which reads
 * the screen size at the moment of the call.
 */
#include "game/menus/SpriteAspectFit.h"

#include "engine/core/Log.h"
#include "engine/data/Describer.h"
#include "engine/device/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

namespace hh {

float SpriteAspectFit::Adapted(float v) {
    const float w = static_cast<float>(Screen::Width());
    const float h = static_cast<float>(Screen::Height());
    // On 1920 x 1080, v = 1 goes through 480, 0.6 and 1152 to about 1.067; on 800 x 480 the factor
    // is 1.
    return ((v * kReferenceHeight) / kReferenceWidth * w) / h;
}

bool SpriteAspectFit::Fit(GameObject& object) {
    Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
    if (!object.GetComponent<SpriteRenderer>() || !Camera::main()) return false;
    Transform& t = object.transform();
    t.SetLocalScale({Adapted(t.localScale().x), t.localScale().y, t.localScale().z});
    t.SetLocalPosition({Adapted(t.localPosition().x), t.localPosition().y, t.localPosition().z});
    return true;
}

void SpriteAspectFit::describe(Describer<SpriteAspectFit>&) {}

void SpriteAspectFit::Start() {
    Fit(gameObject());
}

void SpriteAspectFitWithMove::describe(Describer<SpriteAspectFitWithMove>& d) {
    d.operation("MultiScaleX", &SpriteAspectFitWithMove::MultiScaleXOf);
}

void SpriteAspectFitWithMove::Start() {
    SpriteAspectFit::Fit(gameObject());
}

void SpriteAspectFitWithMove::MultiScaleX(GameObject* obj) {
    if (!obj) {
        // A UI event bound without an object ends here with a warning.
        Log::Warning(std::string(kTypeName) + ".MultiScaleX: no object given; nothing moves");
        return;
    }
    Transform& t = obj->transform();
    t.SetLocalPosition(
        {SpriteAspectFit::Adapted(t.localPosition().x), t.localPosition().y, t.localPosition().z});
}

}  // namespace hh
