// The effects of a run: tyre dust and impact sparks on each truck, the splash of the sea, a pulse of light at
// each checkpoint gate as it is passed, and confetti over the bay when the level is done. Each is a small
// game component with a particle system of its own; this section places them beside what they watch.
#include "tools/levelgen/LevelScene.h"

namespace levelgen {

namespace {

// Builds the settings of one particle system, chosen by the name of its look. The last branch has
// no test, so a name that matches none of the others, misspelt ones included, yields confetti. A
// new look needs its own branch before that one.
Json EffectParticles(const char* look) {
    // The copy into a string makes the tests below compare text; comparing the bare pointers would
    // compare addresses.
    const std::string kind = look;
    Json p = {{"type", "ParticleSystem"}};
    if (kind == "dust") {
        // Gravity points up here, at 0.25, so the dust drifts upward while it grows from 0.35 to
        // 1.5. Neither dust nor sparks sets a burstCount, unlike the three looks after them.
        p.update({{"maxParticles", 60},
                  {"lifetime", 1.1},
                  {"speed", 1.2},
                  {"spreadAngle", 70},
                  {"emitRadius", 0.25},
                  {"gravity", V3(0, 0.25, 0)},
                  {"drag", 1.6},
                  {"startSize", 0.35},
                  {"endSize", 1.5},
                  {"startColor", "#b3a58c90"},
                  {"endColor", "#c9bea800"}});
    } else if (kind == "sparks") {
        p.update({{"maxParticles", 120},
                  {"lifetime", 0.45},
                  {"speed", 6},
                  {"spreadAngle", 80},
                  {"gravity", V3(0, -9.81, 0)},
                  {"drag", 0.8},
                  {"startSize", 0.16},
                  {"endSize", 0.05},
                  {"startColor", "#fff0a0ff"},
                  {"endColor", "#ff6a1000"},
                  {"additive", true}});
    } else if (kind == "splash") {
        // The burst of 120 stays under the cap of 140, so a whole splash fits at once. Keep that
        // order when tuning; pulse (42 of 60) and confetti (200 of 240) hold to it too.
        p.update({{"maxParticles", 140},
                  {"lifetime", 1.6},
                  {"speed", 7},
                  {"spreadAngle", 35},
                  {"emitRadius", 1.2},
                  {"gravity", V3(0, -9.81, 0)},
                  {"drag", 0.4},
                  {"startSize", 0.7},
                  {"endSize", 1.8},
                  {"startColor", "#f4fbffe6"},
                  {"endColor", "#cfe6f500"},
                  {"burstCount", 120}});
    } else if (kind == "pulse") {
        p.update({{"maxParticles", 60},
                  {"lifetime", 0.7},
                  {"speed", 2.5},
                  {"spreadAngle", 180},
                  {"gravity", V3(0, 0, 0)},
                  {"drag", 2.5},
                  {"startSize", 1.2},
                  {"endSize", 2.6},
                  {"startColor", "#ffd85ad0"},
                  {"endColor", "#ff9f1c00"},
                  {"additive", true},
                  {"burstCount", 42}});
    } else {  // confetti
        p.update(
            {{"maxParticles", 240},
             {"lifetime", 3.2},
             {"speed", 9},
             {"spreadAngle", 40},
             {"emitRadius", 0.5},
             {"gravity", V3(0, -4, 0)},
             {"drag", 1.1},
             {"startSize", 0.3},
             {"endSize", 0.25},
             {"startColor", "#ffffffff"},
             {"endColor", "#ffffff00"},
             {"palette", Json::array({"#e74c3c", "#f1c40f", "#2ecc71", "#3498db", "#9b59b6", "#ffffff"})},
             {"burstCount", 200},
             {"unscaledTime", true}});
    }
    return p;
}

// The particle system goes in as the first component, and the array is already there, so callers
// can push a watching component after it. An empty parent leaves the key out altogether.
Json EffectObject(const std::string& id, const std::string& name, const std::string& parent,
                  const char* look) {
    Json o;
    o["id"] = id;
    o["name"] = name;
    if (!parent.empty()) o["parent"] = parent;
    o["components"] = Json::array({EffectParticles(look)});
    return o;
}

// Adds a component to an object already written by another section.
void AddComponentTo(Json& objects, const std::string& id, Json component) {
    // Walks the scene by reference, so the edit lands in the scene itself. Only the first object
    // with this id is changed, and an id that is not found changes nothing and reports nothing.
    for (Json& o : objects)
        if (o.value("id", "") == id) {
            if (!o.contains("components")) o["components"] = Json::array();
            // Moving the component out is fine because the function returns at once and never
            // reads it again.
            o["components"].push_back(std::move(component));
            return;
        }
}

}  // namespace

// The trucks, the sea and the list of gate ids must be in place before this runs, since components
// are attached by looking up ids.
void LevelScene::Effects() {
    for (int i = 0; i < 3; ++i) {
        const std::string truck = "truck" + std::to_string(i);
        Add(EffectObject(truck + "Dust", "WheelDust", truck, "dust"));
        Add(EffectObject(truck + "Sparks", "ImpactSparks", truck, "sparks"));
        // The reference is put together from the same parts as the id above: truck0 gets
        // truck0Dust, reached as #truck0Dust/ParticleSystem. Change the suffix in both places.
        AddComponentTo(objects_, truck,
                       {{"type", "WheelDust"}, {"particles", "#" + truck + "Dust/ParticleSystem"}});
        AddComponentTo(objects_, truck,
                       {{"type", "ImpactSparks"}, {"particles", "#" + truck + "Sparks/ParticleSystem"}});
    }
    Add(EffectObject("seaSplash", "SeaSplash", "world", "splash"));
    AddComponentTo(objects_, "sea", {{"type", "SeaSplash"}, {"particles", "#seaSplash/ParticleSystem"}});
    for (const std::string& gate : gateIds_) {
        Json pulse = EffectObject(gate + "Pulse", "GatePulse", "route", "pulse");
        // The watcher sits on the pulse object and points at its gate. TruckAndHudGoals assigns a
        // gate's whole components array when the gate puts down a ball, which would drop a
        // component kept there.
        pulse["components"].push_back({{"type", "GatePulse"},
                                       {"gate", "#" + gate},
                                       {"particles", "#" + gate + "Pulse/ParticleSystem"}});
        Add(pulse);
    }
    Json confetti = EffectObject("completionBurst", "CompletionBurst", "route", "confetti");
    confetti["components"].push_back(
        {{"type", "CompletionBurst"}, {"particles", "#completionBurst/ParticleSystem"}});
    Add(confetti);
}

}  // namespace levelgen
