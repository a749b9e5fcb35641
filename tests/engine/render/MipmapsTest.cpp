// The mipmap levels the renderer makes itself: GL's sizes (half, rounded down, never below 1) and each texel
// the mean of the texels it covers, an odd side's last row or column included, channel by channel.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Mipmaps.h"

namespace hh {
namespace {

TEST(Mipmaps, EachLevelAveragesWhatItCoversAtGlSizes) {
    struct Case {
        const char* what;
        int width, height, channels;
        std::vector<uint8_t> texels, halved;
    };
    const std::vector<Case> cases = {
        {"2x2 blocks", 4, 2, 1, {0, 10, 100, 200, 20, 30, 50, 50}, {15, 100}},
        {"rounds to nearest", 2, 1, 1, {0, 1}, {1}},
        {"odd width folds the last column in", 5, 1, 1, {10, 20, 30, 60, 90}, {15, 60}},
        {"3x3 is one texel of all nine", 3, 3, 1, {9, 9, 9, 9, 9, 9, 9, 9, 0}, {8}},
        {"a tall 1-wide image halves its height only", 1, 4, 1, {0, 100, 200, 255}, {50, 228}},
        {"channels apart", 2, 1, 4, {255, 0, 0, 255, 0, 0, 255, 0}, {128, 0, 128, 128}},
        {"1x1 stays", 1, 1, 2, {7, 9}, {7, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(HalveTexels(c.texels, c.width, c.height, c.channels), c.halved);
    }
}

}  // namespace
}  // namespace hh
