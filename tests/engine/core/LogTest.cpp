// Every log line is one line of text, whatever it quotes: control bytes and bytes that are not UTF-8 (a
// binary file's, a foreign database's) are written as escapes; good UTF-8 stays as it is.
#include "engine/core/Log.h"

#include <gtest/gtest.h>

namespace hh {
namespace {

TEST(LogTest, LinesAreEscapedToOneLineOfText) {
    struct Case {
        std::string text;
        const char* written;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"Kran \xc3\xa4 \xe2\x82\xac", "Kran \xc3\xa4 \xe2\x82\xac"},  // UTF-8 stays
        {"two\nlines\r\tand a tab", "two\\nlines\\r\\tand a tab"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"bell\x07 del\x7f", "bell\\x07 del\\x7f"},
        {"latin1 caf\xe9!", "latin1 caf\\xe9!"},       // a lone lead byte
        {"cut \xe2\x82", "cut \\xe2\\x82"},            // a sequence cut short at the end
        {"overlong \xc0\xaf", "overlong \\xc0\\xaf"},  // '/' spelled in two bytes
        {"surrogate \xed\xa0\x80", "surrogate \\xed\\xa0\\x80"},
        {"stray \x80\xbf", "stray \\x80\\xbf"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        Log::Info(c.text);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0], c.written);
        EXPECT_EQ(Log::Printable(c.text), c.written);
    }
}

}  // namespace
}  // namespace hh
