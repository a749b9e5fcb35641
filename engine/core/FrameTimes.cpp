#include "engine/core/FrameTimes.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>

namespace hh {

int FrameTimes::BinOf(double seconds) {
    if (!(seconds > kLowest)) return 0;
    const int bin = static_cast<int>(std::log(seconds / kLowest) / std::log(kRatio));
    return std::clamp(bin, 0, kBins - 1);
}

void FrameTimes::Add(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0.0) seconds = 0.0;
    ++bins_[static_cast<size_t>(BinOf(seconds))];
    ++count_;
    total_ += seconds;
    worst_ = std::max(worst_, seconds);
}

void FrameTimes::Clear() {
    *this = FrameTimes();
}

double FrameTimes::Percentile(double p) const {
    if (count_ == 0) return 0.0;
    const double wanted = std::clamp(p, 0.0, 1.0) * static_cast<double>(count_);
    int64_t seen = 0;
    for (int i = 0; i < kBins; ++i) {
        seen += bins_[static_cast<size_t>(i)];
        if (static_cast<double>(seen) >= wanted && seen > 0) {
            // The middle of the bin (geometric), never beyond the worst frame seen.
            const double mid = kLowest * std::pow(kRatio, i + 0.5);
            return std::min(mid, worst_);
        }
    }
    return worst_;
}

std::string FrameTimes::Summary() const {
    char text[160];
    std::snprintf(text, sizeof text, "%lld frames, p50 %.3f ms, p99 %.3f ms, worst %.3f ms",
                  static_cast<long long>(count_), Percentile(0.5) * 1e3, Percentile(0.99) * 1e3,
                  worst_ * 1e3);
    return text;
}

namespace {

// How long the process had been running when this was first asked: from the start time the system keeps
// (in clock ticks since boot), 0 where it cannot be read.
double SecondsBeforeFirstLook() {
    std::ifstream stat("/proc/self/stat");
    std::string line;
    if (!std::getline(stat, line)) return 0.0;
    // The command name in parentheses may hold spaces: count fields after its closing parenthesis.
    const size_t close = line.rfind(')');
    if (close == std::string::npos) return 0.0;
    std::istringstream rest(line.substr(close + 2));
    std::string field;
    unsigned long long startTicks = 0;
    for (int i = 3; i <= 22 && rest >> field; ++i)
        if (i == 22) startTicks = std::strtoull(field.c_str(), nullptr, 10);
    const long ticks = sysconf(_SC_CLK_TCK);
    timespec boot{};
    if (startTicks == 0 || ticks <= 0 || clock_gettime(CLOCK_BOOTTIME, &boot) != 0) return 0.0;
    const double now = static_cast<double>(boot.tv_sec) + static_cast<double>(boot.tv_nsec) * 1e-9;
    const double started = static_cast<double>(startTicks) / static_cast<double>(ticks);
    return std::clamp(now - started, 0.0, 60.0);
}

struct ProgramClock {
    std::chrono::steady_clock::time_point firstLook = std::chrono::steady_clock::now();
    double before = SecondsBeforeFirstLook();
};

// Made while the program's statics are set up, so the first look is taken before main.
const ProgramClock& TheProgramClock() {
    static const ProgramClock clock;
    return clock;
}
[[maybe_unused]] const ProgramClock& kStartedEarly = TheProgramClock();

}  // namespace

double SecondsSinceProgramStart() {
    const ProgramClock& c = TheProgramClock();
    return c.before + std::chrono::duration<double>(std::chrono::steady_clock::now() - c.firstLook).count();
}

}  // namespace hh
