#pragma once
// How long frames took over a stretch of frames (a scene's life, a whole run): the count, the worst, and
// percentiles read from a histogram of bins 1% wide, so that a run of any length keeps a small, fixed record
// and a percentile is within half a percent of the exact one.
#include <array>
#include <cstdint>
#include <string>

namespace hh {

class FrameTimes {
  public:
    void Add(double seconds);
    void Clear();

    int64_t count() const { return count_; }
    double worst() const { return worst_; }
    double mean() const { return count_ ? total_ / static_cast<double>(count_) : 0.0; }
    // The frame time below which the fraction p (0..1) of the frames fall; 0 without frames.
    double Percentile(double p) const;
    // "1520 frames, p50 0.118 ms, p99 0.412 ms, worst 3.240 ms"
    std::string Summary() const;

  private:
    // Bin i holds times in [kLowest * kRatio^i, kLowest * kRatio^(i+1)); the first and last bins also take
    // what lies below and above the range (1 microsecond to about 40 minutes).
    static constexpr double kLowest = 1e-6;
    static constexpr double kRatio = 1.01;
    static constexpr int kBins = 2200;
    static int BinOf(double seconds);

    std::array<uint32_t, kBins> bins_{};
    int64_t count_ = 0;
    double total_ = 0.0;
    double worst_ = 0.0;
};

// Seconds since the program started (the process, where the system tells; else the first call).
double SecondsSinceProgramStart();

}  // namespace hh
