#pragma once
// Where the consent dialogs keep their answers: the preferences store's own consent table (one row per
// section id, 0 for no and 1 for yes), apart from the game's keys. Main thread only, like the store.
//
// With no store installed (PlayerPrefs::Current() is null) every section reads as not answered and answers
// are dropped; the first such call logs one line.
#include <string_view>

#include "sdk/consent/ConsentAnswer.h"

namespace hh::consent {

class ConsentStore {
  public:
    static constexpr int kNo = 0;
    static constexpr int kYes = 1;

    // A stored value other than 0 or 1 (a damaged store) reads as not answered, with one line per section.
    static ConsentAnswer Answer(std::string_view sectionId);
    static void Store(std::string_view sectionId, bool yes);
};

}  // namespace hh::consent
