/*
 * Shrinks 8-bit images by averaging and uploads the whole chain of levels to the bound texture.
 * The upload loop feeds each level's result back in as the source of the next, so both functions
 * must halve sizes by the same rule.
 */
#include "engine/render/Mipmaps.h"

#include <algorithm>

namespace hh {

// Expects both sides to be at least 1 and the rows packed without padding: width * height *
// channels bytes.
std::vector<uint8_t> HalveTexels(const std::vector<uint8_t>& texels, int width, int height, int channels) {
    const int w = std::max(1, width / 2), h = std::max(1, height / 2);
    std::vector<uint8_t> out(static_cast<size_t>(w) * static_cast<size_t>(h) * static_cast<size_t>(channels));
    // The source columns (rows) a target texel covers: two, three for the last of an odd side, one for a
    // side of 1.
    auto span = [](int i, int target, int source) {
        // A side of 5 gives 2 targets: the first covers columns 0 to 1, the last 2 to 4. For a
        // side of 1 the clamp keeps both ends at 0.
        const int first = std::min(2 * i, source - 1);
        const int last = (i == target - 1) ? source - 1 : std::min(2 * i + 1, source - 1);
        return std::pair<int, int>{first, last};
    };
    for (int y = 0; y < h; ++y) {
        const auto [y0, y1] = span(y, h, height);
        for (int x = 0; x < w; ++x) {
            const auto [x0, x1] = span(x, w, width);
            const int count = (y1 - y0 + 1) * (x1 - x0 + 1);
            for (int c = 0; c < channels; ++c) {
                int sum = 0;
                for (int sy = y0; sy <= y1; ++sy)
                    for (int sx = x0; sx <= x1; ++sx)
                        sum += texels[(static_cast<size_t>(sy) * static_cast<size_t>(width) +
                                       static_cast<size_t>(sx)) *
                                          static_cast<size_t>(channels) +
                                      static_cast<size_t>(c)];
                // Adding half the count rounds to nearest: four texels summing to 10 give (10 + 2)
                // / 4 = 3, where plain division would give 2.
                out[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) *
                        static_cast<size_t>(channels) +
                    static_cast<size_t>(c)] = static_cast<uint8_t>((sum + count / 2) / count);
            }
        }
    }
    return out;
}

void UploadMipmapped(GLint internalFormat, GLenum format, int channels, int width, int height,
                     std::vector<uint8_t> texels) {
    // Rows are packed tightly, so a row of two 3-channel texels is 6 bytes; with an alignment of 4
    // GL would step 8 bytes and skew the image.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int level = 0;; ++level) {
        glTexImage2D(GL_TEXTURE_2D, level, internalFormat, width, height, 0, format, GL_UNSIGNED_BYTE,
                     texels.data());
        if (width == 1 && height == 1) break;
        // GL has already copied this level, so its buffer can be replaced. The halving needs the
        // old width and height, so those change only afterwards.
        texels = HalveTexels(texels, width, height, channels);
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
    }
    // 4 is GL's initial value, put back because the setting is context-wide and would carry over
    // to later uploads.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

}  // namespace hh
