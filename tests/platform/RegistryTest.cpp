/*
 * Runs the registry functions against real files below a temporary configuration folder. A key
 * path such as software\Kelvarin becomes a chain of folders, and the values of a key live in a
 * .conf file named after its last component. The fixture's Set and Get open and close the key
 * around each access, so whatever carries over between calls is in the file or in state the
 * registry code keeps itself. The later tests cover damaged, oversized and unusual files,
 * interrupted writes, and how often the file is really read or written.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/Registry.h"
#include "tests/TempHome.h"

namespace fs = std::filesystem;

namespace {

// Relative to the current user's root key, with backslashes between the components.
constexpr char KeyPath[] = "software\\Kelvarin\\PawnwiseZorav\\Settings";

class Registry : public TempHomeTest {
  protected:
    // The file that KeyPath stands for: all components but the last are folders, and the last gets
    // the ending .conf.
    fs::path KeyFile() const { return config / "software/Kelvarin/PawnwiseZorav/Settings.conf"; }

    // Creates the key if needed, stores one value and closes the key. The result is that of the
    // first step that failed, so a test cannot tell from it whether creating the key or storing
    // the value went wrong.
    std::int32_t Set(const char* name, std::uint32_t type, const std::string& bytes,
                     const char* path = KeyPath) {
        RegistryKey key = nullptr;
        const std::int32_t created = RegistryCreateKey(RegistryCurrentUser(), path, &key);
        if (created != RegistrySuccess) return created;
        const std::int32_t status = RegistrySetValue(key, name, type, bytes.data(),
                                                     static_cast<std::uint32_t>(bytes.size()));
        RegistryCloseKey(key);
        return status;
    }

    // The value's bytes, or "<missing>".
    std::string Get(const char* name, const char* path = KeyPath) {
        RegistryKey key = nullptr;
        if (RegistryOpenKey(RegistryCurrentUser(), path, &key) != RegistrySuccess) {
            return "<missing>";
        }
        char buffer[4096];
        // Goes in as the capacity and comes back as the length of the value. A value longer than
        // 4096 bytes gives RegistryMoreData and therefore also reads as "<missing>".
        std::uint32_t size = sizeof buffer;
        const std::int32_t status = RegistryQueryValue(key, name, nullptr, buffer, &size);
        RegistryCloseKey(key);
        return status == RegistrySuccess ? std::string(buffer, size) : "<missing>";
    }
};

}  // namespace

TEST_F(Registry, KeyIsAFileBelowTheConfigFolderCreatedOnFirstWrite) {
    RegistryKey key = nullptr;
    EXPECT_EQ(RegistryOpenKey(RegistryCurrentUser(), KeyPath, &key), RegistryNotFound);
    // A failed open must leave no trace; only creating a key or writing to it may make folders.
    EXPECT_FALSE(fs::exists(config));

    ASSERT_EQ(Set("IDC_CBSOUND", RegistryTypeDword, std::string("\1\0\0\0", 4)), 0);
    // The folder is created for its owner alone, without access for the group or others.
    EXPECT_EQ(fs::status(config).permissions() & fs::perms::all, fs::perms::owner_all);
    const std::string text = ReadText(KeyFile());
    // The leading line break in the pattern means that a new file has at least one line before its
    // first value.
    EXPECT_NE(text.find("\nIDC_CBSOUND = dword 1\n"), std::string::npos) << text;
    EXPECT_EQ(Get("idc_cbsound"), std::string("\1\0\0\0", 4));
    // A parent key exists as a folder even without values of its own; so does the root.
    ASSERT_EQ(RegistryOpenKey(RegistryCurrentUser(), "SOFTWARE\\kelvarin", &key), 0);
    RegistryCloseKey(key);
    ASSERT_EQ(RegistryOpenKey(RegistryCurrentUser(), "", &key), 0);
    std::uint32_t size = 0;
    // The root can be opened but holds no values; the one stored above belongs to the Settings key
    // only.
    EXPECT_EQ(RegistryQueryValue(key, "IDC_CBSOUND", nullptr, nullptr, &size), RegistryNotFound);
    RegistryCloseKey(key);
    ASSERT_EQ(RegistryCreateKey(RegistryCurrentUser(), "", &key), 0);
    // Even a root key opened for writing refuses values, because it has no component to name a
    // file after.
    EXPECT_EQ(RegistrySetValue(key, "V", RegistryTypeBinary, "x", 1), RegistryInvalidParameter);
    RegistryCloseKey(key);
}

TEST_F(Registry, PathComponentsMatchExistingEntriesWithoutRegardToCase) {
    WriteText(config / "Software/KELVARIN/pawnwisezorav/settings.CONF", "Level = dword 3\n");
    EXPECT_EQ(Get("LEVEL"), std::string("\3\0\0\0", 4));
    ASSERT_EQ(Set("Other", RegistryTypeBinary, "x"), 0);
    // The existing spelling has to be reused. On a file system that respects case, a second folder
    // would otherwise split the settings between two files.
    EXPECT_FALSE(fs::exists(config / "software"));
    // The new value is appended and nothing else is added, so a file that already exists gets no
    // heading comments.
    EXPECT_EQ(ReadText(config / "Software/KELVARIN/pawnwisezorav/settings.CONF"),
              "Level = dword 3\nOther = binary \"x\"\n");
}

TEST_F(Registry, QueryHonoursTheReadersBufferAndIgnoresTheStoredType) {
    ASSERT_EQ(Set("V", RegistryTypeBinary, "abcd"), 0);
    RegistryKey key = nullptr;
    ASSERT_EQ(RegistryOpenKey(RegistryCurrentUser(), KeyPath, &key), 0);
    struct Case {
        std::uint32_t capacity;
        std::int32_t status;
    };
    // The value has four bytes, so capacities 3 and 0 are too small, 4 fits exactly and 8 leaves
    // room. In each case the size comes back as 4, which tells the caller how large a buffer to
    // bring.
    for (const Case c : {Case{3, RegistryMoreData}, Case{4, RegistrySuccess},
                         Case{8, RegistrySuccess}, Case{0, RegistryMoreData}}) {
        SCOPED_TRACE(c.capacity);
        char buffer[8];
        // The dashes reveal a partial copy: when the buffer is too small, not one byte of it may
        // be changed.
        std::memset(buffer, '-', sizeof buffer);
        std::uint32_t size = c.capacity;
        std::uint32_t type = 0;
        EXPECT_EQ(RegistryQueryValue(key, "V", &type, buffer, &size), c.status);
        EXPECT_EQ(size, 4u);
        EXPECT_EQ(type, RegistryTypeBinary);
        EXPECT_EQ(std::string(buffer, 4), c.status == RegistrySuccess ? "abcd" : "----");
    }
    std::uint32_t size = 0;
    // Without a buffer the call only asks for the length, so a size of 0 succeeds here, while a
    // real buffer with capacity 0 gave RegistryMoreData.
    EXPECT_EQ(RegistryQueryValue(key, "V", nullptr, nullptr, &size), RegistrySuccess);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(RegistryQueryValue(key, "W", nullptr, nullptr, &size), RegistryNotFound);
    // A key opened for reading does not take values.
    EXPECT_EQ(RegistrySetValue(key, "V", RegistryTypeBinary, "x", 1), RegistryAccessDenied);
    EXPECT_EQ(RegistryCloseKey(key), 0);
}

TEST_F(Registry, RefusesPathsThatLeaveTheConfigFolderAndUnwritableNames) {
    // The components . and .. would step out of the key's place in the folder tree, and a forward
    // slash would add a level that the key path does not show. Such paths are refused both for
    // creating and for opening.
    for (const char* path : {"..\\outside", "software\\..\\..\\x", "a/b", ".\\x"}) {
        SCOPED_TRACE(path);
        RegistryKey key = nullptr;
        EXPECT_EQ(RegistryCreateKey(RegistryCurrentUser(), path, &key), RegistryInvalidParameter);
        EXPECT_EQ(RegistryOpenKey(RegistryCurrentUser(), path, &key), RegistryInvalidParameter);
    }
    EXPECT_EQ(Set("a\"b", RegistryTypeDword, std::string(4, '\0')), RegistryInvalidParameter);
    EXPECT_EQ(Set("x", RegistryTypeDword, "abc"), RegistryInvalidParameter);
    // With the configuration folder directly below home, these are the files that the first two
    // paths would have reached.
    EXPECT_FALSE(fs::exists(home / "outside.conf"));
    EXPECT_FALSE(fs::exists(home / "x.conf"));
}

TEST_F(Registry, FailuresToWriteAreReportedAndDestroyNothing) {
    // A configuration "folder" that is a file: the key cannot be created.
    WriteText(config, "not a folder");
    // Only failure is required, not a certain code, since the reason comes from the file system.
    EXPECT_NE(Set("V", RegistryTypeBinary, "x"), 0);
    EXPECT_EQ(ReadText(config), "not a folder");
    fs::remove(config);

    // A key file that cannot be read is not replaced by a file holding only the new value.
    fs::create_directories(KeyFile());
    // A folder under the file's name cannot be read as a file even by root, whom missing
    // permissions would not stop.
    EXPECT_NE(Set("V", RegistryTypeBinary, "x"), 0);
    EXPECT_TRUE(fs::is_directory(KeyFile()));
}

TEST_F(Registry, AWriteRemovesOnlyTemporariesLeftBehindLongAgo) {
    ASSERT_EQ(Set("V", RegistryTypeBinary, "x"), 0);
    const fs::path folder = KeyFile().parent_path();
    // Only the first name gets both an old date and the name of this key's file. The fresh one
    // could belong to another writer that is still at work, and Other.conf belongs to a different
    // key.
    for (const char* name : {"Settings.conf.tmpAbC123", "Settings.conf.tmpfresh1",
                             "Settings.conf.tmp-a", "Other.conf.tmpAbC123"}) {
        WriteText(folder / name, "half");
    }
    fs::last_write_time(folder / "Settings.conf.tmpAbC123",
                        fs::file_time_type::clock::now() - std::chrono::hours(1));
    fs::last_write_time(folder / "Other.conf.tmpAbC123",
                        fs::file_time_type::clock::now() - std::chrono::hours(1));
    // The value differs from the first one so that there is something to write; the cleaning up
    // happens as part of that write.
    ASSERT_EQ(Set("V", RegistryTypeBinary, "y"), 0);
    EXPECT_FALSE(fs::exists(folder / "Settings.conf.tmpAbC123"));
    EXPECT_TRUE(fs::exists(folder / "Settings.conf.tmpfresh1"));
    EXPECT_TRUE(fs::exists(folder / "Settings.conf.tmp-a"));
    EXPECT_TRUE(fs::exists(folder / "Other.conf.tmpAbC123"));
}

TEST_F(Registry, WritingThroughALinkReplacesTheFileItNames) {
    WriteText(home / "dotfiles/Settings.conf", "# kept\n");
    fs::create_directories(KeyFile().parent_path());
    fs::create_symlink(home / "dotfiles/Settings.conf", KeyFile());
    ASSERT_EQ(Set("V", RegistryTypeBinary, "x"), 0);
    // Moving a new file over the link would cut the connection to the user's own file. The link
    // has to be followed first and its target replaced.
    EXPECT_TRUE(fs::is_symlink(KeyFile()));
    EXPECT_EQ(ReadText(home / "dotfiles/Settings.conf"), "# kept\nV = binary \"x\"\n");
}

TEST_F(Registry, AMangledFileReadsItsGoodValuesAndKeepsItsLinesOnWrite) {
    // Good and bad lines are mixed on purpose: odd spacing, stray bytes, a word where a number
    // belongs, a missing closing quote, an empty line and one of 100000 characters. A bad line may
    // cost its own value but not those of its neighbours.
    const std::string mangled =
        "\t  Sound   =dword    1   \r\n"
        "garbage \x01\xff\xfe without an equals sign\n"
        "Speed = dword seven\n"
        "Name = binary \"unterminated\n"
        "\n"
        "Engine=binary   \"Zugwerk\"\n"
        "Flip = binary hex 01 00 00 00\n" +
        std::string(100000, 'z') + "\n";
    WriteText(KeyFile(), mangled);
    EXPECT_EQ(Get("Sound"), std::string("\1\0\0\0", 4));
    EXPECT_EQ(Get("Speed"), "<missing>");
    EXPECT_EQ(Get("Name"), "<missing>");
    EXPECT_EQ(Get("Engine"), "Zugwerk");
    EXPECT_EQ(Get("Flip"), std::string("\1\0\0\0", 4));

    // The malformed Speed line is replaced by a good one, while the other lines must survive,
    // including the stray bytes and the full length of the long line.
    ASSERT_EQ(Set("Speed", RegistryTypeDword, std::string("\7\0\0\0", 4)), 0);
    const std::string text = ReadText(KeyFile());
    EXPECT_NE(text.find("garbage \x01\xff\xfe without"), std::string::npos);
    EXPECT_NE(text.find("\nSpeed = dword 7\n"), std::string::npos);
    EXPECT_NE(text.find(std::string(100000, 'z')), std::string::npos);
    EXPECT_EQ(Get("Speed"), std::string("\7\0\0\0", 4));
}

// A writer killed at any moment leaves the old or the new file, never a mixture: a child
// rewrites a large value in a loop and is killed at pseudo-random moments.
TEST_F(Registry, AWriterKilledMidWriteLeavesTheOldOrTheNewFile) {
    // Both values have the same length and consist of one repeated letter, so a file made of parts
    // of both would equal neither.
    const std::string a(300000, 'a'), b(300000, 'b');
    ASSERT_EQ(Set("Big", RegistryTypeBinary, a), 0);
    ASSERT_EQ(Set("Tail", RegistryTypeDword, std::string(4, '\0')), 0);
    // The fixed seed repeats the same delays on each run, from 200 to 20199 microseconds, although
    // the step at which the kill lands still depends on scheduling.
    std::mt19937 random(12345);
    for (int round = 0; round < 12; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child ends with _exit, or is killed, and so never runs the destructors or the
        // fixture's teardown, which belong to the parent.
        if (child == 0) {
            for (int i = 0; i < 2000; ++i) {
                Set("Big", RegistryTypeBinary, i % 2 == 0 ? b : a);
                // The count wraps at 256, which does no harm: it only has to differ from the
                // previous one so that each pass has a change to store.
                const char count[4] = {static_cast<char>(i), 0, 0, 0};
                Set("Tail", RegistryTypeDword, std::string(count, 4));
            }
            ::_exit(0);
        }
        ::usleep(200 + random() % 20000);
        ::kill(child, SIGKILL);
        // Waiting makes sure that the child is gone before the file is examined; otherwise it
        // could still be replaced during the checks.
        int status = 0;
        ::waitpid(child, &status, 0);

        // The file is parsed directly because Get has room for only 4096 bytes and would report
        // the large value as missing.
        const CRegistryFile file = CRegistryFile::Parse(ReadText(KeyFile()));
        const CRegistryFileLine* big = file.Find("Big");
        ASSERT_NE(big, nullptr) << "round " << round;
        EXPECT_TRUE(big->bytes == a || big->bytes == b) << "round " << round;
        EXPECT_NE(file.Find("Tail"), nullptr) << "round " << round;
        EXPECT_EQ(file.lines.size(), 4u) << "round " << round;  // two comments, two values
    }
}

// A file far too large to be settings (a 92 MB one made every start and exit take seconds)
// is set aside unread, reads as missing and is reported once; the next write starts afresh.
TEST_F(Registry, AnAbsurdlyLargeKeyFileIsSetAsideAndReported) {
    std::string notice;
    RegistryTakeNotice(notice);  // nothing left from elsewhere
    std::string text = "V = dword 5\n";
    // The good value stands before two megabytes of filler, so it would be found if the start of
    // the file were used.
    text += std::string(2 * 1024 * 1024, '#');
    text += "\n";
    WriteText(KeyFile(), text);
    EXPECT_EQ(Get("V"), "<missing>");
    const fs::path aside = KeyFile().string() + ".damaged";
    EXPECT_FALSE(fs::exists(KeyFile()));
    // The file is moved as a whole and not cut short, so the user can still recover what is in it.
    EXPECT_EQ(fs::file_size(aside), text.size());
    ASSERT_TRUE(RegistryTakeNotice(notice));
    EXPECT_NE(notice.find("The settings file " + KeyFile().string() + " is damaged"),
              std::string::npos)
        << notice;
    EXPECT_NE(notice.find("set aside as " + aside.string()), std::string::npos) << notice;
    // Taking a notice also clears it, so the user is told once and not again at each later access.
    EXPECT_FALSE(RegistryTakeNotice(notice));
    ASSERT_EQ(Set("W", RegistryTypeBinary, "x"), 0);
    EXPECT_EQ(Get("W"), "x");
    // The fresh file must not take over anything from the one set aside.
    EXPECT_EQ(Get("V"), "<missing>");
}

// A pipe would block every start, a link to /dev/urandom would fill the memory: what is no
// regular file is neither read nor written, and the user is told.
TEST_F(Registry, AKeyFileThatIsNoRegularFileIsNeitherReadNorWritten) {
    std::string notice;
    RegistryTakeNotice(notice);
    fs::create_directories(KeyFile().parent_path());
    for (const bool pipe : {true, false}) {
        SCOPED_TRACE(pipe ? "pipe" : "link to /dev/urandom");
        // On the first pass there is nothing to remove, which is no error; on the second this
        // clears away the pipe.
        fs::remove(KeyFile());
        if (pipe) {
            ASSERT_EQ(::mkfifo(KeyFile().c_str(), 0600), 0);
        } else {
            fs::create_symlink("/dev/urandom", KeyFile());
        }
        EXPECT_EQ(Get("V"), "<missing>");
        EXPECT_NE(Set("V", RegistryTypeBinary, "x"), 0);
        // The failed write must not have put a regular file in the place of the pipe or the link.
        EXPECT_EQ(pipe ? fs::is_fifo(KeyFile()) : fs::is_symlink(KeyFile()), true);
        // Both passes use the same path, so a second problem there has to be reported again after
        // the first notice was taken.
        ASSERT_TRUE(RegistryTakeNotice(notice));
        EXPECT_EQ(notice, "The settings file " + KeyFile().string() +
                              " is not a regular file. The program starts with its default "
                              "settings and does not save them.");
    }
    fs::remove(KeyFile());
}

// However many values are read, the file is read once, and again only once it changed;
// several values are stored with one write.
TEST_F(Registry, TheKeyFileIsReadOnceAndSeveralValuesAreWrittenAtOnce) {
    std::string text;
    for (int i = 0; i < 50; ++i)
        text += "V" + std::to_string(i) + " = dword " + std::to_string(i) + "\n";
    WriteText(KeyFile(), text);
    fs::last_write_time(KeyFile(), fs::file_time_type::clock::now() - std::chrono::hours(1));
    // The counter may already include reads from earlier tests, so only the difference is
    // compared.
    const std::uint64_t reads = RegistryKeyFileReads();
    for (int i = 0; i < 50; ++i) {
        const std::string name = "V" + std::to_string(i);
        // Get returns the raw bytes of the value, so the expected string is taken from an integer
        // of the same size in memory.
        const std::int32_t value = i;
        EXPECT_EQ(Get(name.c_str()), std::string(reinterpret_cast<const char*>(&value), 4));
    }
    // Each of the 50 calls opened and closed the key, so the parsed file must be kept beyond the
    // life of a handle.
    EXPECT_EQ(RegistryKeyFileReads(), reads + 1);
    WriteText(KeyFile(), "V0 = dword 77\n");
    fs::last_write_time(KeyFile(), fs::file_time_type::clock::now() - std::chrono::hours(1));
    // The letter M has the code 77, so these are the four bytes of the new dword. The changed file
    // must have been noticed and read again.
    EXPECT_EQ(Get("V0"), std::string("M\0\0\0", 4));

    const std::uint64_t writes = RegistryKeyFileWrites();
    std::vector<CRegistryValue> values;
    for (int i = 0; i < 20; ++i)
        values.push_back({"W" + std::to_string(i), RegistryTypeBinary, "x"});
    RegistryKey key = nullptr;
    ASSERT_EQ(RegistryCreateKey(RegistryCurrentUser(), KeyPath, &key), 0);
    // All 20 values go into the file together, where storing them one at a time would rewrite it
    // 20 times.
    EXPECT_EQ(RegistrySetValues(key, values.data(), values.size()), 0);
    // The same values again change nothing and write nothing.
    EXPECT_EQ(RegistrySetValues(key, values.data(), values.size()), 0);
    RegistryCloseKey(key);
    EXPECT_EQ(RegistryKeyFileWrites(), writes + 1);
    EXPECT_EQ(Get("W19"), "x");
    // The value that was there before must survive the combined write.
    EXPECT_EQ(Get("V0"), std::string("M\0\0\0", 4));
}
