#pragma once
// Collects the problems found in content files: each distinct line is logged once as an error (a template
// placed ten times with one bad value is one problem), and the lines are counted.
#include <cstddef>
#include <string>
#include <unordered_set>

namespace hh {

class ProblemLog {
public:
    void Report(const std::string& line);
    // Distinct problems reported so far.
    size_t count() const { return seen_.size(); }

private:
    std::unordered_set<std::string> seen_;
};

}  // namespace hh
