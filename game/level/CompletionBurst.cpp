#include "game/level/CompletionBurst.h"

#include "engine/data/Describer.h"
#include "engine/render/ParticleSystem.h"
#include "game/level/LevelManager.h"

namespace hh {

void CompletionBurst::describe(Describer<CompletionBurst>& d) {
    d.field("particles", &CompletionBurst::particles).field("height", &CompletionBurst::height);
}

void CompletionBurst::Update() {
    if (fired_) return;
    LevelManager* m = LevelManager::instance.get();
    ParticleSystem* ps = particles.get();
    if (!m || !ps || m->outcome() != "LevelComplete") return;
    fired_ = true;
    GameObject* truck = m->Loader.get();
    const Vec3 at =
        (truck ? truck->transform().position() : transform().position()) + Vec3(0.0f, height, 0.0f);
    ps->EmitAt(at, ps->burstCount);
}

}  // namespace hh
