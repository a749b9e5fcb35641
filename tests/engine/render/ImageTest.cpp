// CPU images: procedural sprite pictures, pixel access at the edges, row flipping and PNG writing.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteLibrary.h"

namespace hh {
namespace {

// Scaling by size minus one keeps 1.0 on the last pixel: in a 4-wide image u = 1 reads column 3,
// and u = 0.5 gives 1.5, cut down to column 1. Scaling by the full width would read one past the
// edge, where At gives a clear pixel.
float Alpha(const Image& img, float u, float v) {  // u right, v down, both 0..1
    return img.At(static_cast<int>(u * (img.width() - 1)), static_cast<int>(v * (img.height() - 1))).a;
}

TEST(SpriteLibrary, PicturesHaveTheirShapes) {
    struct Probe {
        const char* sprite;
        float u, v;
        bool opaque;
    };
    const Probe probes[] = {
        {"square", 0.02f, 0.02f, true},   {"square", 0.5f, 0.5f, true},
        {"circle", 0.5f, 0.5f, true},     {"circle", 0.03f, 0.03f, false},
        {"ring", 0.5f, 0.5f, false},      {"ring", 0.5f, 0.1f, true},
        {"softcircle", 0.5f, 0.5f, true}, {"softcircle", 0.5f, 0.01f, false},
        {"arrow", 0.5f, 0.1f, true},      {"arrow", 0.1f, 0.9f, false},  // points up: tip at the top
        {"star", 0.5f, 0.5f, true},       {"star", 0.5f, 0.95f, false},
        {"roundrect", 0.5f, 0.5f, true},  {"roundrect", 0.01f, 0.01f, false},
        {"cross", 0.5f, 0.5f, true},      {"cross", 0.5f, 0.1f, false},
        {"check", 0.4f, 0.78f, true},     {"check", 0.1f, 0.1f, false},
        {"chevron", 0.5f, 0.32f, true},   {"chevron", 0.5f, 0.8f, false},
    };
    for (const Probe& p : probes) {
        // A name the library does not know comes back as the square, so a misspelt clear probe
        // near a corner fails on its alpha, while an opaque one could still pass.
        const Image& img = SpriteLibrary::Get(p.sprite);
        ASSERT_EQ(img.width(), SpriteLibrary::kSize) << p.sprite;
        float a = Alpha(img, p.u, p.v);
        // The gap between 0.1 and 0.9 means a probe must sit well inside or outside the shape; one
        // on a soft edge fails either way.
        if (p.opaque)
            EXPECT_GT(a, 0.9f) << p.sprite << " at " << p.u << "," << p.v;
        else
            EXPECT_LT(a, 0.1f) << p.sprite << " at " << p.u << "," << p.v;
    }
    // The blob shadow fades: half way out it is neither solid nor gone.
    float mid = Alpha(SpriteLibrary::Get("softcircle"), 0.5f, 0.25f);
    EXPECT_GT(mid, 0.2f);
    EXPECT_LT(mid, 0.8f);
    for (std::string_view name : SpriteLibrary::Names()) EXPECT_TRUE(SpriteLibrary::Has(name));
    EXPECT_TRUE(SpriteLibrary::Has(""));
}

TEST(SpriteLibrary, UnknownNameWarnsOnceAndDrawsASquare) {
    Log::SetEcho(false);
    // The capture has to be in place before the first lookup, because only that one warns. For the
    // same reason the made-up name must not be looked up by an earlier test in the same process.
    LogCapture log;
    const Image& a = SpriteLibrary::Get("hexagon-test");
    const Image& b = SpriteLibrary::Get("hexagon-test");
    // Comparing addresses shows that the fallback is the shared square picture itself, not a copy
    // of it.
    EXPECT_EQ(&a, &SpriteLibrary::Get("square"));
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(log.Count("hexagon-test"), 1u);
    EXPECT_FALSE(SpriteLibrary::Has("hexagon-test"));
}

TEST(Image, PixelsFlipAndEdgesAreSafe) {
    Image img(3, 2, Color::Black());
    img.Set(0, 0, Color(1, 0, 0, 1));
    img.Set(5, 5, Color::White());   // ignored
    img.Set(-1, 0, Color::White());  // ignored
    EXPECT_EQ(img.At(0, 0), Color(1, 0, 0, 1));
    // Columns run 0 to 2, so 3 is the first one outside. Clear differs from the black fill, which
    // tells an outside read from a clamped one.
    EXPECT_EQ(img.At(3, 0), Color::Clear());
    EXPECT_EQ(img.At(0, -1), Color::Clear());
    img.FlipVertically();
    // With two rows the flip swaps row 0 and row 1, taking the red pixel from (0, 0) to (0, 1).
    EXPECT_EQ(img.At(0, 1), Color(1, 0, 0, 1));
    EXPECT_EQ(img.At(0, 0), Color::Black());
    Image none(-4, 10);
    EXPECT_TRUE(none.empty());
}

TEST(Image, WritesPngOrReportsWhyNot) {
    Log::SetEcho(false);
    std::string dir = std::string(HH_BINARY_DIR) + "/render-screens";
    std::filesystem::create_directories(dir);
    Image img(4, 4, Color(0, 0.5f, 1, 1));
    std::string path = dir + "/tiny.png";
    // A picture left by an earlier run would satisfy the size check below.
    std::filesystem::remove(path);
    ASSERT_TRUE(img.WritePng(path));
    EXPECT_GT(std::filesystem::file_size(path), 0u);

    LogCapture log;
    EXPECT_FALSE(img.WritePng(dir + "/no/such/dir/shot.png"));
    EXPECT_TRUE(log.Contains("no/such/dir/shot.png"));
    // The directory exists here, so the refusal comes from the image having no pixels.
    EXPECT_FALSE(Image().WritePng(dir + "/empty.png"));
    // One warning for each of the two failed writes.
    EXPECT_EQ(log.Warnings(), 2u);
}

}  // namespace
}  // namespace hh
