// The dump `harborhaul prefs` prints: format, byte order of keys, escaping, and floats that read back
// exactly.
#include "engine/prefs/PrefsDump.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sstream>

#include "tests/engine/prefs/PrefsTestFiles.h"

namespace hh {
namespace {

// Writes prefs through a store, prints them with DumpPrefs into a string and compares the text.
// One test checks the whole output against a literal after the store has been closed and reopened.
// The other parses the lines of a memory store's dump back into floats and matches them to the
// source array by position, so it relies on the dump's key order.
std::string Dump(const PrefsStore& store) {
    std::ostringstream out;
    DumpPrefs(store, out);
    return out.str();
}

TEST(PrefsDumpTest, OneEscapedLinePerKeySortedByBytes) {
    test::TempDir dir;
    const std::string file = dir.File(PrefsStore::kFileName);
    {
        PrefsStore store(file);
        store.SetInt("b", 3);
        store.SetFloat("B", 0.1f);
        store.SetInt("Level", -7);
        store.SetString("a\tkey", "line1\nline2\\end\r");
        store.SetString("GameOver", "LevelComplete");
        store.SetString("Empty", "");
        store.SetFloat("RemaningTime", 59.0f);
        store.SetConsent("Ads", 1);  // answers are not preferences
    }
    // Bytes decide the order, so upper-case keys come first: "B" (0x42) is ahead of "a" (0x61),
    // and "b" is last.
    const std::string expected =
        "B\tfloat\t0.1\n"
        "Empty\tstring\t\n"
        "GameOver\tstring\tLevelComplete\n"
        "Level\tint\t-7\n"
        "RemaningTime\tfloat\t59\n"
        "a\\tkey\tstring\tline1\\nline2\\\\end\\r\n"
        "b\tint\t3\n";
    // What a fresh process prints: the dump reads what reached the file.
    PrefsStore store(file);
    EXPECT_EQ(Dump(store), expected);
}

TEST(PrefsDumpTest, FloatsReadBackToTheSameBits) {
    const float floats[] = {0.1f,
                            1.0f / 3.0f,
                            -2.5f,
                            123456789.0f,
                            1e10f,
                            FLT_MAX,
                            FLT_MIN,
                            std::numeric_limits<float>::denorm_min(),
                            -0.0f,
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    PrefsStore store;
    // Adding 10 gives two-digit names, f10 to f21, whose byte order is the array order; from plain
    // indexes "f10" would sort before "f2".
    for (size_t i = 0; i < std::size(floats); ++i) store.SetFloat("f" + std::to_string(i + 10), floats[i]);

    std::istringstream lines(Dump(store));
    std::string line;
    size_t i = 0;
    while (std::getline(lines, line)) {
        SCOPED_TRACE(line);
        ASSERT_LT(i, std::size(floats));
        const size_t tab = line.rfind('\t');
        EXPECT_EQ(line.substr(0, tab), "f" + std::to_string(i + 10) + "\tfloat");
        const float back = std::strtof(line.c_str() + tab + 1, nullptr);
        // A NaN's sign and payload need not survive strtof, so only its text is checked.
        if (std::isnan(floats[i])) {
            EXPECT_EQ(line.substr(tab + 1), "nan");
        } else {
            // Comparing bytes tells -0.0f from 0.0f, which == treats as equal.
            EXPECT_EQ(std::memcmp(&back, &floats[i], sizeof back), 0) << back;
        }
        ++i;
    }
    // Without this count a dump that ended early would pass.
    EXPECT_EQ(i, std::size(floats));
}

}  // namespace
}  // namespace hh
