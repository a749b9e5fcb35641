#pragma once
// A consent section's stored answer.
namespace hh::consent {

enum class ConsentAnswer { NotAnswered, No, Yes };

// "not answered", "no", "yes".
const char* ConsentAnswerName(ConsentAnswer answer);

}  // namespace hh::consent
