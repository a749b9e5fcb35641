/*
 * Publishes the crane rig through a static reference in Awake, then sets its parts to their
 * resting state in Start. The split matters because Awake comes before Start: the reference is
 * already set when the parts are reset.
 */
#include "game/menus/CraneAnima.h"

#include "engine/data/Describer.h"
#include "game/menus/CraneParts.h"

namespace hh {

// If a second rig wakes up, it replaces the first one here.
void CraneAnima::Awake() { instance = this; }

void CraneAnima::Start() {
    // Each part is paired with its field name so that the helper can be told which field it is
    // handling. A new animated part needs a row here as well as an entry in describe, or its
    // controller is not switched off at the start.
    const std::pair<const Ref<GameObject>*, const char*> controlled[] = {
        {&CraneMove, "CraneMove"},
        {&CraneChain, "CraneChain"},
        {&CraneLowerLoader, "CraneLowerLoader"},
        {&CraneMainLoader, "CraneMainLoader"},
        {&CraneHuk, "CraneHuk"},
        {&RoopBox1, "RoopBox1"},
        {&RoopBox2, "RoopBox2"},
        {&CraneRotate, "CraneRotate"},
        {&CraneRotationReverse, "CraneRotationReverse"},
        {&Fade1, "Fade1"},
        {&Fade2, "Fade2"},
    };
    for (const auto& [part, field] : controlled) SetPartAnimator(*part, false, *this, field);
    SetPartActive(LuggageOn, false, *this, "LuggageOn");
    SetPartActive(LuggageOff, true, *this, "LuggageOff");
}

void CraneAnima::describe(Describer<CraneAnima>& d) {
    d.field("CraneMove", &CraneAnima::CraneMove)
        .field("CraneChain", &CraneAnima::CraneChain)
        .field("CraneLowerLoader", &CraneAnima::CraneLowerLoader)
        .field("CraneMainLoader", &CraneAnima::CraneMainLoader)
        .field("CraneHuk", &CraneAnima::CraneHuk)
        .field("RoopBox1", &CraneAnima::RoopBox1)
        .field("RoopBox2", &CraneAnima::RoopBox2)
        .field("CraneRotate", &CraneAnima::CraneRotate)
        .field("CraneRotationReverse", &CraneAnima::CraneRotationReverse)
        .field("LuggageOn", &CraneAnima::LuggageOn)
        .field("LuggageOff", &CraneAnima::LuggageOff)
        .field("itemOfOn", &CraneAnima::itemOfOn)
        .field("Fade1", &CraneAnima::Fade1)
        .field("Fade2", &CraneAnima::Fade2);
}

}  // namespace hh
