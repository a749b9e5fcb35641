/*
 * Publishes the rig in Awake and puts it in its resting state in Start. The part references are
 * filled through describe, and Start hands all but itemOfOn, with their field names, to the
 * CraneParts helpers, which do the switching and the logging.
 */
#include "game/menus/CraneRig.h"

#include "engine/data/Describer.h"
#include "game/menus/CraneParts.h"

namespace hh {

void CraneRig::Awake() {
    instance = this;
}

void CraneRig::Start() {
    // Pointers to the members avoid copying the references; the name beside each is what a warning
    // prints. A new animated part must be added here as well as in describe, or its controller
    // keeps the state the scene gave it.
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

void CraneRig::describe(Describer<CraneRig>& d) {
    d.field("CraneMove", &CraneRig::CraneMove)
        .field("CraneChain", &CraneRig::CraneChain)
        .field("CraneLowerLoader", &CraneRig::CraneLowerLoader)
        .field("CraneMainLoader", &CraneRig::CraneMainLoader)
        .field("CraneHuk", &CraneRig::CraneHuk)
        .field("RoopBox1", &CraneRig::RoopBox1)
        .field("RoopBox2", &CraneRig::RoopBox2)
        .field("CraneRotate", &CraneRig::CraneRotate)
        .field("CraneRotationReverse", &CraneRig::CraneRotationReverse)
        .field("LuggageOn", &CraneRig::LuggageOn)
        .field("LuggageOff", &CraneRig::LuggageOff)
        .field("itemOfOn", &CraneRig::itemOfOn)
        .field("Fade1", &CraneRig::Fade1)
        .field("Fade2", &CraneRig::Fade2);
}

}  // namespace hh
