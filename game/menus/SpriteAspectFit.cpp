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
    return ((v * kReferenceHeight) / kReferenceWidth * w) / h;
}

bool SpriteAspectFit::Fit(GameObject& object) {
    Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
    if (!object.GetComponent<SpriteRenderer>() || !Camera::main()) return false;
    Transform& t = object.transform();
    t.localScale.x = Adapted(t.localScale.x);
    t.localPosition.x = Adapted(t.localPosition.x);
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
        Log::Warning(std::string(kTypeName) + ".MultiScaleX: no object given; nothing moves");
        return;
    }
    obj->transform().localPosition.x = SpriteAspectFit::Adapted(obj->transform().localPosition.x);
}

}  // namespace hh
