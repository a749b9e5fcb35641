#pragma once
// Checks for the pictures the game tests draw: colours where the screen puts them, a frame that shows
// something (not empty, not black, not one flat colour) and a frame that moved on from the last one. Colour
// tests are loose on purpose: lighting, shadows and the fades change exact values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/Image.h"

namespace hh::test {

// Every third pixel each way: plenty for shares and spreads, and cheap under the sanitizers.
constexpr int kPictureStride = 3;

// Share of the pixels in a box (fractions of the picture, top-left to bottom-right) that pass `pred`.
template <class Pred>
float Share(const Image& img, float x0, float y0, float x1, float y1, Pred pred) {
    int hit = 0, all = 0;
    for (int y = static_cast<int>(y0 * img.height()); y < static_cast<int>(y1 * img.height());
         y += kPictureStride)
        for (int x = static_cast<int>(x0 * img.width()); x < static_cast<int>(x1 * img.width());
             x += kPictureStride, ++all)
            hit += pred(img.At(x, y)) ? 1 : 0;
    return all ? static_cast<float>(hit) / static_cast<float>(all) : 0.0f;
}

inline float Luminance(Color c) {
    return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}

// Mean brightness of a picture, 0 (black) to 1.
inline float Brightness(const Image& img) {
    double sum = 0.0;
    int n = 0;
    for (int y = 0; y < img.height(); y += kPictureStride)
        for (int x = 0; x < img.width(); x += kPictureStride, ++n) sum += Luminance(img.At(x, y));
    return n ? static_cast<float>(sum / n) : 0.0f;
}

// A drawn frame: the right size, not black, and not one flat colour.
inline ::testing::AssertionResult IsAPicture(const Image& img, int width, int height) {
    if (img.width() != width || img.height() != height)
        return ::testing::AssertionFailure() << "the picture is " << img.width() << "x" << img.height()
                                             << ", not " << width << "x" << height;
    double sum = 0.0, squares = 0.0;
    int n = 0;
    for (int y = 0; y < img.height(); y += kPictureStride)
        for (int x = 0; x < img.width(); x += kPictureStride, ++n) {
            const double l = Luminance(img.At(x, y));
            sum += l;
            squares += l * l;
        }
    const double mean = sum / n;
    const double spread = std::sqrt(std::max(0.0, squares / n - mean * mean));
    if (mean < 0.03)
        return ::testing::AssertionFailure() << "the picture is black (mean brightness " << mean << ")";
    if (spread < 0.02)
        return ::testing::AssertionFailure()
               << "the picture is one flat colour (brightness spread " << spread << ")";
    return ::testing::AssertionSuccess();
}

// Mean difference of two pictures of the same size, per channel, 0 (the same) to 1.
inline float Difference(const Image& a, const Image& b) {
    if (a.width() != b.width() || a.height() != b.height()) return 1.0f;
    double sum = 0.0;
    int n = 0;
    for (int y = 0; y < a.height(); y += kPictureStride)
        for (int x = 0; x < a.width(); x += kPictureStride, ++n) {
            const Color p = a.At(x, y), q = b.At(x, y);
            sum += (std::fabs(p.r - q.r) + std::fabs(p.g - q.g) + std::fabs(p.b - q.b)) / 3.0;
        }
    return n ? static_cast<float>(sum / n) : 0.0f;
}

// The crane's paint, the coins, the stars and the loading bar, lit or in shade.
inline bool Yellow(Color c) {
    return c.r > 0.25f && c.g > 0.55f * c.r && c.g < 1.05f * c.r && c.b < 0.5f * c.g;
}
// The crash header.
inline bool Red(Color c) {
    return c.r > 0.55f && c.g < 0.45f * c.r && c.b < 0.45f * c.r;
}
// The completion header and the go-on buttons.
inline bool Green(Color c) {
    return c.g > 0.45f && c.g > c.r + 0.2f && c.g > c.b + 0.1f;
}
// A clear day's sky.
inline bool SkyBlue(Color c) {
    return c.b > 0.6f && c.b > c.r + 0.15f && c.b >= c.g;
}
// The harbour's water.
inline bool Sea(Color c) {
    return c.b > c.r + 0.12f && c.g > c.r && c.b > 0.2f;
}

}  // namespace hh::test
