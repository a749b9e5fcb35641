#pragma once
// Mipmap chains made on the CPU. The driver's own glGenerateMipmap is a blit that a software rasteriser
// first has to compile (tens of milliseconds in the first frame that uploads a texture); a 2x2 average of
// 8-bit texels costs next to nothing for the game's small textures.
#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

namespace hh {

// The next smaller level of a `width` x `height` image of `channels` 8-bit values a texel: each texel the
// rounded mean of the (up to) 2x2 texels it covers; a side of 1 stays 1, an odd side's last row or column
// is folded into the texel beside it, as GL sizes levels (half, rounded down).
std::vector<uint8_t> HalveTexels(const std::vector<uint8_t>& texels, int width, int height, int channels);

// Uploads every level of the bound GL_TEXTURE_2D, from the full image down to 1x1 (unpack alignment 1).
void UploadMipmapped(GLint internalFormat, GLenum format, int channels, int width, int height,
                     std::vector<uint8_t> texels);

}  // namespace hh
