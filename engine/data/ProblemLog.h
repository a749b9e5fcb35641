#pragma once
// Collects the problems found in content files: each distinct line is logged once as an error (a template
// placed ten times with one bad value is one problem), and the lines are counted.
#include <cstddef>
#include <functional>
#include <string>
#include <unordered_set>

namespace hh {

// Where readers of content files send their problem lines.
using LineReporter = std::function<void(const std::string& line)>;

class ProblemLog {
  public:
    void Report(const std::string& line);
    // Distinct problems reported so far.
    size_t count() const { return seen_.size(); }

  private:
    std::unordered_set<std::string> seen_;
};

}  // namespace hh
