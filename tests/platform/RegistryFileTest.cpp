/*
 * Exercises the text format that holds registry values, entirely in memory. Parse turns text into
 * lines, Find looks a value up by name, Set adds or replaces one, and Format gives the text back.
 * Most checks send data through Set or Parse, then Format, then Parse again, because a value or a
 * foreign line must mean the same after the file has been rewritten. Lines that are not understood
 * stay in the list, so they can be written back.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/RegistryFile.h"

namespace {

// Gives the four bytes of a dword, lowest first, whatever the byte order of the machine: 0x10
// becomes 10 00 00 00.
const std::string Dword(std::uint32_t v) {
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
}

// One line of text and what Find should return for it. The type and bytes are compared only when
// found is true, so rows for missing values carry 0 and an empty string.
struct LineCase {
    const char* line;
    bool found;
    std::uint32_t type;
    std::string bytes;
};

}  // namespace

TEST(RegistryFile, HandWrittenLinesReadAsTheirValueOrAsMissing) {
    // Numbers may be written signed or unsigned, from -2147483648 to 4294967295; -1 and 4294967295
    // give the same four bytes, and one step beyond either end makes the value missing. Quoted
    // text runs from the first quote to the last one on the line, so quotes inside need no escape.
    // Hex digits must stand in pairs: blanks or a comma may separate pairs, but "6 1" splits one
    // and is refused.
    const LineCase cases[] = {
        {"X = dword 1", true, RegistryTypeDword, Dword(1)},
        {"   X\t=\t dword   7   ", true, RegistryTypeDword, Dword(7)},
        {"x = DWORD 0x10", true, RegistryTypeDword, Dword(16)},
        {"X=dword -1", true, RegistryTypeDword, Dword(0xFFFFFFFFu)},
        {"X = dword 4294967295", true, RegistryTypeDword, Dword(0xFFFFFFFFu)},
        {"X = dword -2147483648", true, RegistryTypeDword, Dword(0x80000000u)},
        {"X = dword 1\r", true, RegistryTypeDword, Dword(1)},
        {"X = dword 1\r\r", true, RegistryTypeDword, Dword(1)},
        {"X = dword 4294967296", false, 0, ""},
        {"X = dword -2147483649", false, 0, ""},
        {"X = dword 0x100000000", false, 0, ""},
        {"X = dword yes", false, 0, ""},
        {"X = dword", false, 0, ""},
        {"X = dword 1 2", false, 0, ""},
        {"X = dword 1.5", false, 0, ""},
        {"X = binary \"abc\"", true, RegistryTypeBinary, "abc"},
        {"X = binary\"\"", true, RegistryTypeBinary, ""},
        {"X = binary \"\"a b\",\"\"\"", true, RegistryTypeBinary, "\"a b\",\"\""},
        {"X = binary \" padded \"  ", true, RegistryTypeBinary, " padded "},
        {"X = binary \"abc", false, 0, ""},
        {"X = binary \"abc\" trailing", false, 0, ""},
        {"X = binary hex 61 62 63", true, RegistryTypeBinary, "abc"},
        {"X = binary HEX 616263", true, RegistryTypeBinary, "abc"},
        {"X = binary hex 00,ff", true, RegistryTypeBinary, std::string("\0\xff", 2)},
        {"X = binary hex", true, RegistryTypeBinary, ""},
        {"X = binary hex 6", false, 0, ""},
        {"X = binary hex 6 1", false, 0, ""},
        {"X = binary hex zz", false, 0, ""},
        {"X = binary abc", false, 0, ""},
        {"X = string \"abc\"", false, 0, ""},
        {"X dword 1", false, 0, ""},
        {"X = ", false, 0, ""},
        {"= dword 1", false, 0, ""},
        {"# X = dword 1", false, 0, ""},
        {"; X = dword 1", false, 0, ""},
        {"[HKEY_CURRENT_USER\\software]", false, 0, ""},
        {"\"X\" = dword 5", true, RegistryTypeDword, Dword(5)},
        {"\"X = dword 5", false, 0, ""},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.line);
        const CRegistryFile file = CRegistryFile::Parse(c.line);
        // Even a line without a usable value counts as a line; dropping it here would lose it on
        // the next write.
        ASSERT_EQ(file.lines.size(), 1u);
        const CRegistryFileLine* value = file.Find("X");
        ASSERT_EQ(value != nullptr, c.found);
        // A mismatch has already ended the test above, so a null pointer here is the expected
        // result for this row.
        if (value == nullptr) continue;
        EXPECT_EQ(value->type, c.type);
        EXPECT_EQ(value->bytes, c.bytes);
    }
}

TEST(RegistryFile, NamesWithBlanksAndNonAsciiAreFoundAndCaseOnlyFoldsAscii) {
    // The text opens with a byte-order mark, which must not become part of the first name. That
    // name is quoted because it contains an equals sign. The literals are split after \xA4 because
    // the f and e that follow would otherwise be read as further hex digits.
    const CRegistryFile file = CRegistryFile::Parse(
        "\xEF\xBB\xBF\"a name = odd\" = dword 3\r\n"
        "Sch\xC3\xA4"
        "fer = dword 4\n"
        "Last = dword 5");  // no final newline
    ASSERT_NE(file.Find("A NAME = ODD"), nullptr);
    EXPECT_EQ(file.Find("a name = odd")->bytes, Dword(3));
    EXPECT_NE(file.Find("SCH\xC3\xA4"
                        "FER"),
              nullptr);
    // C3 84 is the capital form of C3 A4. Only ASCII letters are folded, so the two names stay
    // different.
    EXPECT_EQ(file.Find("SCH\xC3\x84"
                        "FER"),
              nullptr);
    EXPECT_NE(file.Find("last"), nullptr);
}

TEST(RegistryFile, EveryByteStringSurvivesFormattingAndStaysReadable) {
    struct Case {
        std::string bytes;
        bool quoted;  // shown as text rather than hex
    };
    // Valid UTF-8 without control characters is written as quoted text, and everything else here
    // as hex. A raw line break would split the line in two, and bytes that are not UTF-8 would
    // leave a file that text editors cannot show properly.
    const Case cases[] = {
        {"", true},
        {"abc", true},
        {"\\My documents\\tbxbook.gbk", true},
        {"\"a b\",\"\"", true},
        {"  blanks at both ends  ", true},
        {"Sch\xC3\xA4"
         "fer",
         true},
        {std::string("a\0b", 3), false},
        {"tab\there", false},
        {"line\nbreak", false},
        {"\xFF\xFE", false},      // not UTF-8
        {"\xC0\xAF", false},      // overlong
        {"\xED\xA0\x80", false},  // surrogate
        {"\xE2\x82", false},      // cut short
        {std::string("\0\0\0\0\0\0\xF0\x3F", 8), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        CRegistryFile file;
        ASSERT_TRUE(file.Set("Value", RegistryTypeBinary, c.bytes));
        const std::string text = file.Format();
        // Only the quoted form has a quote directly after the type word, so this search tells the
        // two forms apart.
        EXPECT_EQ(text.find("binary \"") != std::string::npos, c.quoted) << text;
        const CRegistryFile back = CRegistryFile::Parse(text);
        ASSERT_NE(back.Find("Value"), nullptr) << text;
        EXPECT_EQ(back.Find("Value")->bytes, c.bytes);
        EXPECT_EQ(back.Find("Value")->type, RegistryTypeBinary);
    }
}

// Writing a file back must not turn a line into something else when it is read again.
TEST(RegistryFile, WritingBackKeepsWhatEveryLineMeans) {
    // Marks at the start and carriage returns at the end of a line can be stripped on reading. If
    // a round trip lost one of them, the next read would strip another and could see a different
    // line.
    const std::string texts[] = {
        "\xEF\xBB\xBF\xEF\xBB\xBF#x = dword 5\n",  // two byte-order marks before a comment
        "1YX = dword 1\r\r\n",
        "X = binary \"a\"\r\r\r\nY = dword 2",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const CRegistryFile file = CRegistryFile::Parse(text);
        const CRegistryFile again = CRegistryFile::Parse(file.Format());
        // The counts must agree before the loop, which uses one index for both lists.
        ASSERT_EQ(again.lines.size(), file.lines.size());
        for (std::size_t i = 0; i < file.lines.size(); ++i) {
            EXPECT_EQ(again.lines[i].isValue, file.lines[i].isValue);
            EXPECT_EQ(again.lines[i].bytes, file.lines[i].bytes);
        }
    }
    CRegistryFile file;
    // As the first value in the file, this name puts its own mark where a byte-order mark is
    // skipped, so it has to be written in a way that protects it.
    ASSERT_TRUE(file.Set("\xEF\xBB\xBFname", RegistryTypeBinary, "v"));
    EXPECT_NE(CRegistryFile::Parse(file.Format()).Find("\xEF\xBB\xBFname"), nullptr);
}

TEST(RegistryFile, DwordsAreWrittenAsSignedDecimals) {
    CRegistryFile file;
    file.Set("A", RegistryTypeDword, Dword(999999));
    file.Set("B", RegistryTypeDword, Dword(0xFFFFFFFFu));
    file.Set("# not a comment", RegistryTypeDword, Dword(2));
    // The stored bits are read as a signed number, so 0xFFFFFFFF comes out as -1. A name that
    // begins with # is quoted, or its line would be read back as a comment.
    EXPECT_EQ(file.Format(), "A = dword 999999\nB = dword -1\n\"# not a comment\" = dword 2\n");
    EXPECT_NE(CRegistryFile::Parse(file.Format()).Find("# not a comment"), nullptr);
}

TEST(RegistryFile, SettingKeepsForeignLinesAndLeavesOneLinePerName) {
    CRegistryFile file = CRegistryFile::Parse(
        "# my notes\n"
        "Sound = dword oops\n"
        "unknown line\n"
        "sound = dword 1\n"
        "Other = binary \"x\"\n"
        "SOUND = binary \"dup\"\n");
    // The first well-formed line wins while reading.
    ASSERT_NE(file.Find("Sound"), nullptr);
    EXPECT_EQ(file.Find("Sound")->bytes, Dword(1));

    // The new value takes the place of the first line with that name, although that line was
    // malformed and Find had passed over it. The later lines named sound and SOUND are removed, so
    // exactly one is left and the other lines keep their order.
    ASSERT_TRUE(file.Set("Sound", RegistryTypeDword, Dword(0)));
    EXPECT_EQ(file.Format(),
              "# my notes\n"
              "Sound = dword 0\n"
              "unknown line\n"
              "Other = binary \"x\"\n");
    ASSERT_TRUE(file.Set("New", RegistryTypeBinary, "n"));
    EXPECT_EQ(file.lines.back().text, "New = binary \"n\"");
}

TEST(RegistryFile, RefusesWhatCannotBeWrittenBack) {
    CRegistryFile file;
    // A quote or a line break in a name, a dword of three bytes and a type other than dword or
    // binary are all refused.
    EXPECT_FALSE(file.Set("with \" quote", RegistryTypeDword, Dword(1)));
    EXPECT_FALSE(file.Set("line\nbreak", RegistryTypeDword, Dword(1)));
    EXPECT_FALSE(file.Set("X", RegistryTypeDword, "abc"));
    EXPECT_FALSE(file.Set("X", 1 /* a text type */, "abc"));
    // A refused call must not leave a half-made line behind.
    EXPECT_TRUE(file.lines.empty());
    EXPECT_TRUE(file.Set("", RegistryTypeDword, Dword(1)));  // the key's unnamed value
    EXPECT_NE(CRegistryFile::Parse(file.Format()).Find(""), nullptr);
}
