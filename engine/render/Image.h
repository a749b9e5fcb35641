#pragma once
// An RGBA image with 8 bits per channel, rows from the top. Screenshots and procedural sprites use it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Color.h"

namespace hh {

class Image {
  public:
    Image() = default;
    Image(int width, int height, Color fill = Color::Clear());

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    std::vector<uint8_t>& pixels() { return pixels_; }

    // (0, 0) is the top-left pixel. Out-of-range reads give transparent black and writes are ignored.
    Color At(int x, int y) const;
    void Set(int x, int y, Color c);
    // Flips rows in place (GL reads rows from the bottom).
    void FlipVertically();
    // Writes a PNG; false (and one logged line naming the path) when it cannot be written.
    bool WritePng(const std::string& path) const;

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
};

}  // namespace hh
