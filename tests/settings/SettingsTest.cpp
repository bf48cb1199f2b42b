/*
 * Checks how typed values travel through a settings store into a text file under a temporary home
 * and back again. Tests write through the typed setters or edit the file by hand, then look at the
 * result through the typed getters, the raw bytes or the file's text. One rule runs through the
 * failing reads: a getter that returns false leaves the caller's variables as they were. Within a
 * test the file is shared state, so later expectations can depend on entries written earlier.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/Registry.h"
#include "settings/RegistrySettings.h"
#include "tests/TempHome.h"

namespace fs = std::filesystem;

namespace {

// Has to name the same place as KeyFile(): the parts between backslashes become folders and the
// last part becomes a .conf file.
constexpr char KeyPath[] = "software\\Kelvarin\\PawnwiseZorav\\Settings";

class Settings : public TempHomeTest {
  protected:
    fs::path KeyFile() const { return config / "software/Kelvarin/PawnwiseZorav/Settings.conf"; }

    // The exact bytes stored under name, or "<missing>".
    std::string Stored(const char* name) {
        // GetBinary takes the capacity in count and hands back the stored length there, so values
        // with zero bytes inside come back whole. A value over 4096 bytes would look the same as
        // an absent one.
        char buffer[4096];
        std::uint32_t count = sizeof buffer;
        if (!store.GetBinary(name, buffer, count)) return "<missing>";
        return std::string(buffer, count);
    }

    // The TempHomeTest base is constructed before this member, and gtest builds a new fixture
    // object for each test, so no store outlives its test.
    CRegistrySettings store{RegistryCurrentUser(), KeyPath};
};

}  // namespace

TEST_F(Settings, EveryReadFailsAndLeavesItsOutputsBeforeTheKeyExists) {
    // The starting values are distinct and nonzero, so a reader that cleared or partly filled an
    // output before failing would show up below.
    bool flag = true;
    std::int32_t number = 42;
    double real = 2.5;
    CByteString text("keep");
    char bytes[4] = {'k', 'e', 'e', 'p'};
    std::uint32_t byteCount = 4;
    int count = 3;
    bool flags[3] = {true, false, true};
    std::int32_t numbers[3] = {7, 8, 9};
    CByteString texts[3] = {"x", "y", "z"};
    double reals[3] = {1, 2, 3};

    EXPECT_FALSE(store.GetBool("IDC_CBSOUND", flag));
    EXPECT_FALSE(store.GetInt("IDC_CBSOUND", number));
    EXPECT_FALSE(store.GetDouble("D", real));
    EXPECT_FALSE(store.GetString("S", text));
    EXPECT_FALSE(store.GetBinary("B", bytes, byteCount));
    EXPECT_FALSE(store.GetBoolList("L", count, flags));
    EXPECT_FALSE(store.GetIntList("L", count, numbers));
    EXPECT_FALSE(store.GetStringList("L", count, texts));
    EXPECT_FALSE(store.GetDoubleList("L", count, reals));

    EXPECT_TRUE(flag);
    EXPECT_EQ(number, 42);
    EXPECT_EQ(real, 2.5);
    EXPECT_EQ(text, "keep");
    EXPECT_EQ(std::string(bytes, 4), "keep");
    EXPECT_EQ(byteCount, 4u);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(numbers[0], 7);
    EXPECT_EQ(texts[2], "z");
    EXPECT_FALSE(fs::exists(config));  // reading creates nothing
}

TEST_F(Settings, ScalarsKeepTheirStoredForms) {
    EXPECT_EQ(store.SetBool("B", true), 0);
    EXPECT_EQ(store.SetInt("I", -2), 0);
    EXPECT_EQ(store.SetString("S", "abc"), 0);
    EXPECT_EQ(store.SetDouble("D", 1.0), 0);
    // A bool takes four bytes, low byte first, just like an int. The explicit length is needed
    // because the literal holds zero bytes that would otherwise end the string early.
    EXPECT_EQ(Stored("B"), std::string("\1\0\0\0", 4));
    EXPECT_EQ(Stored("I"), "\xfe\xff\xff\xff");
    EXPECT_EQ(Stored("S"), "abc");
    // 1.0 is 0x3FF0000000000000 as an IEEE double; stored low byte first, that is six zero bytes,
    // then f0 and 3f.
    EXPECT_EQ(Stored("D"), std::string("\0\0\0\0\0\0\xf0\x3f", 8));
    const std::string text = ReadText(KeyFile());
    // The leading newline in the pattern makes the entry start its own line, so a longer name that
    // merely ends in B cannot match.
    EXPECT_NE(text.find("\nB = dword 1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nS = binary \"abc\"\n"), std::string::npos) << text;

    std::int32_t number = 0;
    EXPECT_TRUE(store.GetInt("B", number));
    EXPECT_EQ(number, 1);
    CByteString s;
    EXPECT_TRUE(store.GetString("S", s));
    EXPECT_EQ(s, "abc");

    // A dword 7 written by another hand is true.
    WriteText(KeyFile(), ReadText(KeyFile()) + "Seven = dword 7\n");
    // The line was added to the file behind the store's back, so this read also shows that the
    // open store picks up outside edits.
    bool flag = false;
    EXPECT_TRUE(store.GetBool("Seven", flag));
    EXPECT_TRUE(flag);
}

// The values are ones a decimal text form could easily lose: a fraction with no exact binary form,
// negative zero, a subnormal, infinity and NaN.
TEST_F(Settings, DoublesRoundTripBitForBit) {
    const double values[] = {0.1,
                             -0.0,
                             1e-310,
                             std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN(),
                             -123456.789};
    for (double value : values) {
        SCOPED_TRACE(value);
        store.SetDouble("D", value);
        double back = 0;
        ASSERT_TRUE(store.GetDouble("D", back));
        // Bytes are compared because == would fail for NaN, which never equals itself, and would
        // accept 0.0 in place of -0.0.
        EXPECT_EQ(std::memcmp(&back, &value, sizeof value), 0);
    }
}

TEST_F(Settings, AValueLargerThanTheReadersBufferReadsAsMissing) {
    // The two lengths sit on either side of the limit for text: 1024 bytes are read in full, and
    // one more makes the whole read fail instead of cutting the text short.
    const std::string fits(1024, 's'), tooLong(1025, 's');
    store.SetString("Fits", fits.c_str());
    store.SetString("TooLong", tooLong.c_str());
    store.SetBinary("Five", "12345", 5);
    store.SetBinary("Nine", "123456789", 9);
    store.SetBinary("Two", "\x01\x02", 2);
    store.SetBinary("Zero", "ab\0cd", 5);

    CByteString text("kept");
    EXPECT_TRUE(store.GetString("Fits", text));
    EXPECT_EQ(text.length, 1024u);
    text = "kept";
    EXPECT_FALSE(store.GetString("TooLong", text));
    EXPECT_EQ(text, "kept");
    EXPECT_TRUE(store.GetString("Zero", text));  // text ends at the first zero byte
    EXPECT_EQ(text, "ab");

    std::int32_t number = 42;
    EXPECT_FALSE(store.GetInt("Five", number));
    EXPECT_EQ(number, 42);
    EXPECT_TRUE(store.GetInt("Two", number));  // shorter values fit; the rest reads as zero
    // The stored bytes 01 02 are the low end of the number: 0x01 + 0x02 * 256 = 513. The old 42 is
    // replaced entirely, not mixed in.
    EXPECT_EQ(number, 0x0201);
    double real = 2.5;
    EXPECT_FALSE(store.GetDouble("Nine", real));
    EXPECT_EQ(real, 2.5);

    char buffer[5] = {};
    struct Case {
        std::uint32_t capacity;
        bool read;
    };
    // With five bytes stored, a capacity of 4 or 0 fails and count keeps the capacity passed in; a
    // capacity of 5 succeeds exactly. A caller therefore doesn't learn the needed size from a
    // failed read.
    for (const Case c : {Case{4, false}, Case{5, true}, Case{0, false}}) {
        SCOPED_TRACE(c.capacity);
        std::uint32_t count = c.capacity;
        EXPECT_EQ(store.GetBinary("Five", buffer, count), c.read);
        EXPECT_EQ(count, c.read ? 5u : c.capacity);
    }
}

TEST_F(Settings, ListsAreStoredAsTheirTexts) {
    const std::int32_t numbers[] = {12, 34, 56};
    store.SetIntList("I3", 3, numbers);
    const std::int32_t zero[] = {0};
    store.SetIntList("I1", 1, zero);
    // With a count of zero no element is read, so a null array is accepted. An entry is still
    // created: Stored() gives an empty text below, not "<missing>".
    store.SetIntList("I0", 0, nullptr);
    const bool flags[] = {true, true, false};
    store.SetBoolList("B3", 3, flags);
    const CByteString texts[] = {"a b", ""};
    store.SetStringList("S2", 2, texts);
    EXPECT_EQ(Stored("I3"), "12,34,56");
    EXPECT_EQ(Stored("I1"), "0");
    EXPECT_EQ(Stored("I0"), "");
    // Flags are one digit each with no separator, unlike numbers, which are joined by commas, and
    // strings, which are quoted so that spaces and empty items survive.
    EXPECT_EQ(Stored("B3"), "110");
    EXPECT_EQ(Stored("S2"), "\"a b\",\"\"");

    int count = 5;
    std::int32_t readNumbers[5] = {};
    // A stored empty list reads successfully and sets count to 0, while an absent list returns
    // false and leaves count alone.
    EXPECT_TRUE(store.GetIntList("I0", count, readNumbers));
    EXPECT_EQ(count, 0);
    CByteString readTexts[5];
    count = 5;
    EXPECT_TRUE(store.GetStringList("S2", count, readTexts));
    ASSERT_EQ(count, 2);
    EXPECT_EQ(readTexts[0], "a b");
    EXPECT_EQ(readTexts[1], "");

    const std::string before = ReadText(KeyFile());
    const double reals[] = {1.5};
    // Lists of doubles are not stored: the file stays byte for byte the same, and the matching
    // reader returns false without touching count or the array.
    store.SetDoubleList("D", 1, reals);
    EXPECT_EQ(ReadText(KeyFile()), before);
    double readReals[2] = {7, 7};
    count = 2;
    EXPECT_FALSE(store.GetDoubleList("D", count, readReals));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(readReals[0], 7);
}

TEST_F(Settings, ListReadersSkipStrayCharactersAndStopWhenFull) {
    struct IntCase {
        const char* text;
        int capacity;
        std::vector<std::int32_t> expected;
    };
    // Only runs of digits count. In "-5,x7" the minus is skipped like any other stray character,
    // giving 5 and 7; "12a34" splits into two numbers; a run too large for 32 bits is clamped to
    // 2147483647. Text without digits is a successful read of zero items.
    const IntCase intCases[] = {
        {"12, 34;56", 5, {12, 34, 56}},
        {"12, 34;56", 2, {12, 34}},
        {"12a34", 5, {12, 34}},
        {"1,,2", 5, {1, 2}},
        {"-5,x7", 5, {5, 7}},
        {"99999999999,1", 5, {2147483647, 1}},
        {"", 5, {}},
        {"abc", 5, {}},
    };
    for (const IntCase& c : intCases) {
        SCOPED_TRACE(c.text);
        store.SetString("L", c.text);
        std::int32_t values[5] = {};
        int count = c.capacity;
        ASSERT_TRUE(store.GetIntList("L", count, values));
        EXPECT_EQ(std::vector<std::int32_t>(values, values + count), c.expected);
    }

    struct BoolCase {
        const char* text;
        int capacity;
        std::vector<bool> expected;
    };
    // Just the characters 0 and 1 are items, so "2a" gives an empty list, and "110" with room for
    // two stops before the 0.
    const BoolCase boolCases[] = {
        {"1x0 1", 5, {true, false, true}},
        {"110", 2, {true, true}},
        {"2a", 5, {}},
    };
    for (const BoolCase& c : boolCases) {
        SCOPED_TRACE(c.text);
        store.SetString("L", c.text);
        bool values[5] = {};
        int count = c.capacity;
        ASSERT_TRUE(store.GetBoolList("L", count, values));
        EXPECT_EQ(std::vector<bool>(values, values + count), c.expected);
    }

    struct StringCase {
        const char* text;
        int capacity;
        std::vector<std::string> expected;
    };
    // Text outside quotes is ignored and a missing closing quote ends the item at the end of the
    // text. An empty pair of quotes is one empty item, whereas text with no quotes has no items.
    const StringCase stringCases[] = {
        {"\"abc", 5, {"abc"}},
        {"x\"a\"y\"b\"", 5, {"a", "b"}},
        {"\"a\",\"b\",\"c\"", 2, {"a", "b"}},
        {"\"\"", 5, {""}},
        {"no quotes", 5, {}},
    };
    for (const StringCase& c : stringCases) {
        SCOPED_TRACE(c.text);
        store.SetString("L", c.text);
        CByteString values[5];
        int count = c.capacity;
        ASSERT_TRUE(store.GetStringList("L", count, values));
        std::vector<std::string> got;
        for (int i = 0; i < count; ++i) got.emplace_back(values[i].c_str());
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(Settings, AWriteThatCannotCreateTheKeyReportsAnError) {
    // A plain file stands where the config folder belongs, so the folders above the key file
    // cannot be created and every write has to fail.
    WriteText(config, "a file where the folder should be");
    EXPECT_NE(store.SetInt("I", 1), 0);
    EXPECT_NE(store.SetString("S", "x"), 0);
    std::int32_t number = 5;
    EXPECT_FALSE(store.GetInt("I", number));
    EXPECT_EQ(number, 5);
}

TEST_F(Settings, AHandWrittenFileWithWrongTypesReadsWithoutHarm) {
    WriteText(KeyFile(),
              "IDC_CBSOUND = binary \"yes\"\n"
              "IDC_CBANIMATION = binary hex 03 00 00 00 00\n"
              "IDC_CBENGINE = dword 65\n"
              "LEVEL_MODE = dword 3 # comment after a value\n");
    std::int32_t number = -1;
    EXPECT_TRUE(store.GetInt("IDC_CBSOUND", number));  // three bytes fit four
    // The bytes of "yes" fill the number from the low end and the fourth byte is zero: 0x00736579.
    EXPECT_EQ(number, 'y' | ('e' << 8) | ('s' << 16));
    number = -1;
    EXPECT_FALSE(store.GetInt("IDC_CBANIMATION", number));  // five bytes do not
    EXPECT_EQ(number, -1);
    CByteString text;
    EXPECT_TRUE(store.GetString("IDC_CBENGINE", text));
    // 65 is stored as 41 00 00 00, and text ends at its first zero byte, which leaves "A".
    EXPECT_EQ(text, "A");
    // The trailing comment keeps this line from being read as a value at all.
    EXPECT_FALSE(store.GetInt("LEVEL_MODE", number));
}

// Held writes: the values are read back at once, reach the file together in one write, and
// a store that goes away holding values writes them.
TEST_F(Settings, HeldWritesAreReadBackAndStoredTogether) {
    // Writing one value first creates the file, so the comparison with before below is made
    // against real content.
    ASSERT_EQ(store.SetInt("Before", 1), 0);
    const std::string before = ReadText(KeyFile());
    const std::uint64_t writes = RegistryKeyFileWrites();
    store.HoldWrites();
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(store.SetInt(("Held" + std::to_string(i)).c_str(), i), 0);
    EXPECT_EQ(store.SetString("Text", "abc"), 0);
    EXPECT_EQ(store.SetString("Text", "abcd"), 0);
    std::int32_t value = -1;
    // The lower-case name finds "Held11", so names match without regard to case even while the
    // value is still held.
    EXPECT_TRUE(store.GetInt("held11", value));
    EXPECT_EQ(value, 11);
    CByteString text;
    EXPECT_TRUE(store.GetString("Text", text));
    EXPECT_STREQ(text.c_str(), "abcd");
    EXPECT_EQ(ReadText(KeyFile()), before);
    EXPECT_EQ(RegistryKeyFileWrites(), writes);
    EXPECT_EQ(store.WriteHeld(), 0);
    EXPECT_EQ(RegistryKeyFileWrites(), writes + 1);
    // Text follows Held11 directly with its second value: setting a held name again replaces the
    // pending value instead of adding another entry.
    EXPECT_NE(ReadText(KeyFile()).find("Held11 = dword 11\nText = binary \"abcd\"\n"),
              std::string::npos)
        << ReadText(KeyFile());
    // Not holding any more: a value is stored at once.
    EXPECT_EQ(store.SetInt("After", 2), 0);
    EXPECT_EQ(RegistryKeyFileWrites(), writes + 2);

    {
        // The inner scope destroys this store without a call to WriteHeld(), so its destructor has
        // to do the write before the next store looks.
        CRegistrySettings other(RegistryCurrentUser(), KeyPath);
        other.HoldWrites();
        other.SetInt("Last", 3);
    }
    CRegistrySettings again(RegistryCurrentUser(), KeyPath);
    EXPECT_TRUE(again.GetInt("Last", value));
    EXPECT_EQ(value, 3);
}
