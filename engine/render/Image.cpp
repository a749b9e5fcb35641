/*
 * Stores pixels as one tightly packed byte array, four bytes each, row after row. At and Set
 * convert between colours and bytes and do the bounds checks, and WritePng hands the array over as
 * it is.
 */
#include "engine/render/Image.h"

#include <algorithm>
#include <cstring>

#include <stb_image_write.h>

#include "engine/core/Log.h"

namespace hh {

namespace {
uint8_t ToByte(float v) {
    return static_cast<uint8_t>(Mathf::Clamp01(v) * 255.0f + 0.5f);
}
}  // namespace

// Negative sizes become 0, which gives an empty image.
Image::Image(int width, int height, Color fill)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      pixels_(static_cast<size_t>(width_) * height_ * 4) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) Set(x, y, fill);
}

Color Image::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::Clear();
    // Widening y first keeps the product out of int, where a large image could overflow.
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    return Color::Bytes(p[0], p[1], p[2], p[3]);
}

void Image::Set(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

void Image::FlipVertically() {
    const size_t row = static_cast<size_t>(width_) * 4;
    std::vector<uint8_t> tmp(row);
    // Half the height is enough, as each step swaps two rows: with 5 rows, 0 and 4 then 1 and 3
    // change places and row 2 stays.
    for (int y = 0; y < height_ / 2; ++y) {
        uint8_t* a = &pixels_[y * row];
        uint8_t* b = &pixels_[(height_ - 1 - y) * row];
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

bool Image::WritePng(const std::string& path) const {
    if (empty()) {
        Log::Warning("screenshot " + path + ": no image to write");
        return false;
    }
    if (!stbi_write_png(path.c_str(), width_, height_, 4, pixels_.data(), width_ * 4)) {
        Log::Warning("screenshot " + path + ": cannot write the PNG file");
        return false;
    }
    return true;
}

}  // namespace hh
