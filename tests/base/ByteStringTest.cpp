/*
 * Pins down how CByteString grows, treats zero characters, copes with being its own source and
 * searches without regard to case. The exact capacities are part of what is tested, so a change to
 * the growth rules fails here even when the texts stay right.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "base/ByteString.h"

TEST(ByteString, FifteenCharactersStayInlineThenGrowByTheCharacterRule) {
    CByteString s("abcdefghijklmno");
    EXPECT_EQ(s.length, 15u);
    EXPECT_EQ(s.capacity, 16u);
    // Fifteen characters and the terminator fill the 16 bytes, so the sixteenth character forces
    // the growth.
    s.Append('p');
    EXPECT_EQ(s.capacity, 34u);
    EXPECT_EQ(s, "abcdefghijklmnop");
}

// The resulting text is as long as in the test above, but the capacity is 36 instead of 34.
TEST(ByteString, AppendingAOneCharacterStringGrowsByTheStringRule) {
    CByteString s("abcdefghijklmno");
    s.Append(CByteString("p"));
    EXPECT_EQ(s.capacity, 36u);
    EXPECT_EQ(s.length, 16u);
}

TEST(ByteString, AssigningLongTextGrowsToTwiceLengthPlusOne) {
    CByteString s;
    s = "0123456789012345678901234567890123456789";  // 40 characters
    // 2 * (40 + 1) = 82.
    EXPECT_EQ(s.capacity, 82u);
    s = "short";  // blocks never shrink
    EXPECT_EQ(s.capacity, 82u);
    EXPECT_EQ(s, "short");
}

TEST(ByteString, NulCharacterAddsNothing) {
    CByteString s("ab");
    s.Append('\0');
    EXPECT_EQ(s.length, 2u);
    EXPECT_EQ(CByteString('\0').length, 0u);
    EXPECT_EQ(CByteString('x'), "x");
}

TEST(ByteString, CopyStopsAtAnEmbeddedNul) {
    CByteString s("abcdef");
    s.data[2] = '\0';  // length still says 6
    // The copy measures the text up to its first zero and ignores the stored length.
    CByteString copy(s);
    EXPECT_EQ(copy.length, 2u);
    EXPECT_EQ(copy, "ab");
    CByteString appended("x");
    appended.Append(s);
    EXPECT_EQ(appended, "xab");
}

TEST(ByteString, SelfAppendAndLongChains) {
    CByteString s("0123456789");
    // Source and destination are the same object, so growing must not lose the text being read.
    // Six doublings of 10 characters give 640, and offset 630 is the start of the last ten.
    for (int i = 0; i < 6; ++i) s.Append(s);
    EXPECT_EQ(s.length, 640u);
    EXPECT_EQ(std::strncmp(s.data + 630, "0123456789", 10), 0);
    CByteString t(s);
    EXPECT_EQ(t, s);
}

TEST(ByteString, AssigningItsOwnTailKeepsTheText) {
    // Texts up to 15, at 15 and 16, and far longer: the short ones take the copy that
    // measures as it goes, the others the general one.
    for (const char* text : {"abcdef", "abcdefghijklmnop", "abcdefghijklmnopq",
                             "abcdefghijklmnopqrstuvwxyz0123456789abcdefghij"}) {
        for (std::size_t skip = 0; skip < 3; ++skip) {
            CByteString s(text);
            // The source points into the string's own buffer. Skipping 0 to 2 characters also
            // crosses the length boundary: the 17-letter text leaves 17, 16 and 15.
            s = s.c_str() + skip;
            EXPECT_STREQ(s.c_str(), text + skip);
            EXPECT_EQ(s.length, std::strlen(text) - skip);
        }
    }
    CByteString s("abc");
    // The cast picks the pointer assignment, where null must act like an empty text.
    s = static_cast<const char*>(nullptr);
    EXPECT_EQ(s, "");
    EXPECT_EQ(s.length, 0u);
}

TEST(ByteString, ContainsNoCase) {
    // An empty needle is found in any text, even an empty one. The bytes C4 and E4 differ by 0x20,
    // as ASCII upper and lower case do, yet must not match.
    struct Case {
        const char* text;
        const char* needle;
        bool found;
    } cases[] = {
        {"Smith, John", "SMITH", true},
        {"", "", true},
        {"abc", "", true},
        {"ab", "abc", false},
        {"\xC4rger", "\xE4rger", false},
        {"xxJohn", "john", true},
        {"abc", "abd", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CByteString(c.text).ContainsNoCase(c.needle), c.found)
            << c.text << " / " << c.needle;
    }
}
