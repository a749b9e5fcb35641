/*
 * Recounts the animating parts every frame and lets that count alone set the pitch and decide when
 * the one source starts or stops.
 */
#include "game/menus/CraneMotorSound.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/data/Describer.h"

namespace hh {

void CraneMotorSound::describe(Describer<CraneMotorSound>& d) {
    d.field("motor", &CraneMotorSound::motor)
        .field("parts", &CraneMotorSound::parts)
        .field("pitchPerPart", &CraneMotorSound::pitchPerPart);
}

void CraneMotorSound::Update() {
    moving_ = 0;
    for (const auto& ref : parts)
        if (Animator* a = ref.get(); a && a->isActiveAndEnabled() && !a->clipFinished()) ++moving_;
    AudioSource* s = motor.get();
    if (!s) return;
    if (moving_ > 0) {
        // With the default 0.06, one moving part gives 0.96 and three give 1.08.
        s->pitch = 0.9f + pitchPerPart * static_cast<float>(moving_);
        if (!s->isPlaying()) s->Play();
    } else if (s->isPlaying()) {
        s->Stop();
    }
}

}  // namespace hh
