/*
 * Checks a printf-style formatter that matches each conversion against the type of its value.
 * Matching formats must give printf's text, apart from the length of a number, which the value
 * decides. Mismatched ones must give an empty string and a log line, and long results must stop at
 * kFormatStringLimit. The first two tests hold their calls in tables that run while the array is
 * initialised; the loops afterwards only compare.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/data/FormatString.h"
#include "engine/base/Log.h"

namespace {

TEST(FormatStringTest, FormatsLikePrintfWhenConversionsMatch) {
    // A std::string goes straight to %s here, which plain printf could not take.
    const std::string name = "EVA";
    struct Case {
        std::string got;
        std::string want;
    } cases[] = {
        {formatString("%d", 5), "5"},
        {formatString("+%d gold", 800), "+800 gold"},
        {formatString("%s lv.%02d", name, 3), "EVA lv.03"},
        {formatString("%s", "literal"), "literal"},
        {formatString("%.f%%", 99.6f), "100%"},
        {formatString("%.2fMB", 12.345), "12.35MB"},
        {formatString("%5.1f|%-4d|", 2.25, 7), "  2.2|7   |"},
        {formatString("%*d", 4, 42), "  42"},
        {formatString("%x %X %o", 255, 255u, 8), "ff FF 10"},
        {formatString("%x", -1), "ffffffff"},
        {formatString("%c%c", 'o', 'k'), "ok"},
        {formatString("a%cb", 0), "a"},  // the text ends at its first zero byte
        {formatString("%lld", 9000000000LL), "9000000000"},
        {formatString("%d", 9000000000LL), "9000000000"},  // length follows the value, not the format
        {formatString("%hhd", 300), "44"},
        {formatString("100%% sure"), "100% sure"},
        {formatString("extra values are ignored", 1, 2), "extra values are ignored"},
        {formatString(std::string("TID_ADS_%d"), 4), "TID_ADS_4"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

// A format from a text table that does not match its values never reads past them.
TEST(FormatStringTest, RefusesFormatsThatDoNotMatchTheirValues) {
    struct Case {
        const char* what;
        std::string got;
        // Only a piece of the message is matched, so the wording around it can change freely.
        const char* logFragment;
    };
    // Must exist before the table: the formatString calls log while the array is being
    // initialised.
    eng::LogCapture capture;
    Case cases[] = {
        {"text for a number", formatString("%s gold", 800), "takes a text"},
        {"number for a text", formatString("%d", "EVA"), "takes a whole number"},
        {"integer for a decimal", formatString("%.2f", 3), "takes a decimal number"},
        {"decimal for an integer", formatString("%d", 2.5), "takes a whole number"},
        {"too few values", formatString("%d of %d", 1), "more values than given"},
        {"no values at all", formatString("%s"), "more values than given"},
        {"star without a value", formatString("%*d", 4), "more values than given"},
        {"write through %n", formatString("%n", 1), "%n"},
        {"unknown conversion", formatString("%y", 1), "unknown conversion"},
        {"format ends mid-conversion", formatString("50%", 1), "ends inside"},
        {"absurd width", formatString("%99999999d", 1), "too large"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.got, "") << c.what;
        EXPECT_TRUE(capture.contains(c.logFragment)) << c.what;
    }
    // A null format gives an empty string too. The cast gives the null the C string type that the
    // literals above have.
    EXPECT_EQ(formatString(static_cast<const char*>(nullptr)), "");
}

TEST(FormatStringTest, CutsOutputAtTheLimit) {
    // This size and the width of 150000 below must both stay above kFormatStringLimit, or the size
    // checks fail.
    std::string big(200000, 'a');
    EXPECT_EQ(formatString("%s", big).size(), kFormatStringLimit);
    EXPECT_EQ(formatString("%s%s", big, "tail").size(), kFormatStringLimit);
    // Here the long text is the format itself, with no conversion in it, and it meets the same
    // limit.
    EXPECT_EQ(formatString(big.c_str()).size(), kFormatStringLimit);
    // A large width is cut too, never allocated in full.
    EXPECT_EQ(formatString("%*d", 150000, 1).size(), kFormatStringLimit);
    // Leaves room for two characters, so 12345 is cut to "12" rather than dropped whole.
    std::string nearly(kFormatStringLimit - 2, 'b');
    EXPECT_EQ(formatString("%s%d", nearly, 12345), nearly + "12");
}

}  // namespace
