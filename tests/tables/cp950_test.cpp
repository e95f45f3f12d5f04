/*
 * Checks the conversion between UTF-8 and code page 950, the width cut that keeps two-byte
 * characters whole, and the splitting of text into lines at CR LF, CR, LF or a NUL. The splitting
 * is checked on whole texts and on random texts cut into runs, which must give the same lines
 * either way.
 */
#include "tables/cp950.h"
#include "tables/lines.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <random>

using namespace tables;
using testing::ElementsAre;

namespace {

TEST(Cp950, ConvertsBothWaysAndMarksWhatHasNoForm)
{
    EXPECT_EQ(toCp950("▲▼＋－"), "\xA1\xB6\xA1\xBF\xA1\xCF\xA1\xD0");
    EXPECT_EQ(toCp950("許功蓋 2330"), "\xB3\x5C\xA5\x5C\xBB\x5C 2330");  // trail bytes that look like "\"
    // A four-byte character with no code page 950 form becomes a single '?', not one per byte.
    EXPECT_EQ(toCp950("a😀b€"), "a?b\xA3\xE1");
    // A byte that starts no valid UTF-8 sequence also becomes one '?'.
    EXPECT_EQ(toCp950("a\xFF" "b"), "a?b");
    EXPECT_EQ(fromCp950("\xA5\x78\xBF\x6E\xB9\x71"), "台積電");
    // A lead byte with nothing after it reads as '?'.
    EXPECT_EQ(fromCp950("x\xA5"), "x?");
    EXPECT_EQ(fromCp950(toCp950(std::string(5000, 'x') + "成交")), std::string(5000, 'x') + "成交");
}

TEST(Cp950, CutsNeverSplitADoubleByteCharacter)
{
    const std::string text = "A\xA5\x78\xBF\x6E";  // A台積
    EXPECT_EQ(cutToWidth(text, 5), text);
    // Width 4 would end between the two bytes of the second character, so the cut falls back to 3
    // bytes, as at width 3; at width 2 only "A" fits.
    EXPECT_EQ(cutToWidth(text, 4), "A\xA5\x78");
    EXPECT_EQ(cutToWidth(text, 3), "A\xA5\x78");
    EXPECT_EQ(cutToWidth(text, 2), "A");
    EXPECT_EQ(cutToWidth(text, 0), "");
}

TEST(Lines, BreakAtCrLfCrAndLf)
{
    using namespace std::string_view_literals;
    EXPECT_THAT(splitLines("a\r\nb\rc\nd"), ElementsAre("a", "b", "c", "d"));
    // LF then CR is two breaks, so an empty line lies between them.
    EXPECT_THAT(splitLines("a\n\rb"), ElementsAre("a", "", "b"));
    // A break at the very end closes a line but opens none, so two CR LF after "a" give a single
    // empty line.
    EXPECT_THAT(splitLines("a\r\n\r\n"), ElementsAre("a", ""));
    EXPECT_THAT(splitLines("a\r\r\n"), ElementsAre("a", ""));
    EXPECT_THAT(splitLines("\n"), ElementsAre(""));
    // The NUL ends the text mid-line: "b" and "c" are never read.
    EXPECT_THAT(splitLines("a\0b\nc"sv), ElementsAre("a"));
    EXPECT_THAT(splitLines(""), ElementsAre());
    EXPECT_THAT(splitLines("\0a"sv), ElementsAre());
}

// However a text is cut into runs, they hold the lines of the whole, in
// order: breaks of every kind and NULs fall on and about every cut.
TEST(Lines, RunsSplitAsTheWholeText)
{
    std::mt19937 random(20230130);
    for (int i = 0; i < 400; ++i) {
        std::string text;
        // Texts of 0 to 39 bytes drawn from 'a', 'b', CR, LF and TAB, so breaks of every kind
        // often come side by side.
        for (std::size_t length = random() % 40; text.size() < length;)
            text += "ab\r\n\t"[random() % 5];
        if (!text.empty() && random() % 8 == 0)
            text[random() % text.size()] = '\0';
        std::vector<std::vector<std::string_view>> lines;
        for (std::size_t runs = 1; runs <= 6; ++runs) {
            std::vector<std::string_view> joined;
            splitLinesInRuns(text, runs, lines);
            for (const auto& run : lines)
                joined.insert(joined.end(), run.begin(), run.end());
            EXPECT_EQ(joined, splitLines(text)) << testing::PrintToString(text) << " in " << runs;
        }
    }
}

}  // namespace
