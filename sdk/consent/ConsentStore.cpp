/*
 * Translates between the integers in the preferences store's consent table and ConsentAnswer. Both
 * directions fetch the current store through StoreFor on each call, so a store installed later is
 * picked up.
 */
#include "sdk/consent/ConsentStore.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"

namespace hh::consent {

const char* ConsentAnswerName(ConsentAnswer answer) {
    switch (answer) {
        case ConsentAnswer::NotAnswered:
            return "not answered";
        case ConsentAnswer::No:
            return "no";
        case ConsentAnswer::Yes:
            return "yes";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return "?";
}

namespace {

PrefsStore* StoreFor(std::string_view call) {
    PrefsStore* store = PlayerPrefs::Current();
    // Reads and writes share this key, so the one line logged names whichever call came first.
    if (!store)
        Log::WarningOnce("consent: no store", std::string("consent: ") + std::string(call) +
                                                  " with no preferences store; answers are not kept");
    return store;
}

}  // namespace

ConsentAnswer ConsentStore::Answer(std::string_view sectionId) {
    PrefsStore* store = StoreFor("reading an answer");
    if (!store) return ConsentAnswer::NotAnswered;
    const std::optional<int> stored = store->GetConsent(sectionId);
    // Tests for a missing row, not for the value: a stored 0 is a real "no" and passes on.
    if (!stored) return ConsentAnswer::NotAnswered;
    if (*stored == kYes) return ConsentAnswer::Yes;
    if (*stored == kNo) return ConsentAnswer::No;
    const std::string id(sectionId);
    // The id is part of the key, so each damaged section gets its own line.
    Log::WarningOnce("consent: bad answer " + id, "consent: stored answer " + std::to_string(*stored) +
                                                      " for section '" + id +
                                                      "' is not 0 or 1; read as not answered");
    return ConsentAnswer::NotAnswered;
}

void ConsentStore::Store(std::string_view sectionId, bool yes) {
    if (PrefsStore* store = StoreFor("storing an answer")) store->SetConsent(sectionId, yes ? kYes : kNo);
}

}  // namespace hh::consent
