/*
 * Passes a problem line to the error log the first time it appears and drops exact repeats.
 */
#include "engine/data/ProblemLog.h"

#include "engine/core/Log.h"

namespace hh {

void ProblemLog::Report(const std::string& line) {
    if (seen_.insert(line).second) Log::Error(line);
}

}  // namespace hh
