/*
 * Checks that an engine library is bound completely or not at all, and which result and message a
 * refusal gives. The first tests load prepared plugins, damaged copies and things that are no
 * regular file; later ones go through the settings and the program folder, and the last runs a
 * scripted engine and reads what its callbacks wrote into the global search record. BoundCount is
 * the common yardstick: 15 entry points after success, 0 after failure.
 */
#include "engine/EngineLibrary.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "engine/SearchInfo.h"

namespace {

const std::string ProgramFolder = PAWNWISE_PROGRAM_FOLDER;
const std::string TestPlugins = PAWNWISE_TEST_PLUGINS;
const std::string TestEnginePath = ProgramFolder + "/TestEngine.pge";

// Lists the entry points by hand and counts those that are not null. A new one has to be added
// here and to the expected 15 in the load test.
int BoundCount(const CEngineEntryPoints& e) {
    const void* entries[] = {
        reinterpret_cast<const void*>(e.StartEngine),
        reinterpret_cast<const void*>(e.StartAnalyse),
        reinterpret_cast<const void*>(e.StopAnalyse),
        reinterpret_cast<const void*>(e.ExitEngine),
        reinterpret_cast<const void*>(e.ClearHashtables),
        reinterpret_cast<const void*>(e.SetPosition),
        reinterpret_cast<const void*>(e.EnterMove),
        reinterpret_cast<const void*>(e.SetBook),
        reinterpret_cast<const void*>(e.SetLevel),
        reinterpret_cast<const void*>(e.SetTimeControl),
        reinterpret_cast<const void*>(e.GetEngineName),
        reinterpret_cast<const void*>(e.SetPonderOff),
        reinterpret_cast<const void*>(e.GetParameterList),
        reinterpret_cast<const void*>(e.SetParameter),
        reinterpret_cast<const void*>(e.GetInterfaceVersion),
    };
    int count = 0;
    for (const void* entry : entries) count += entry != nullptr;
    return count;
}

// A private folder that stands in for the program folder.
class TemporaryFolder {
  public:
    TemporaryFolder() {
        // mkdtemp overwrites the six X characters, so the pattern has to be a writable array and
        // not a literal. If it fails the path stays empty, which the tests assert against.
        char pattern[] = "/tmp/pawnwise-engine-XXXXXX";
        const char* made = mkdtemp(pattern);
        path = made != nullptr ? made : "";
    }
    // The files go first because rmdir removes only an empty folder. For a symbolic link, unlink
    // removes the link and leaves its target, so the linked test engine survives.
    ~TemporaryFolder() {
        for (const std::string& file : files) unlink(file.c_str());
        rmdir(path.c_str());
    }
    // Only notes the name for removal and returns the full path; the caller creates the file, link
    // or pipe.
    std::string Add(const char* name) {
        files.push_back(path + "/" + name);
        return files.back();
    }
    std::string path;

  private:
    std::vector<std::string> files;
};

struct LoadCase {
    const char* what;
    std::string path;
    const char* nameText;
    EngineLoadResult result;
    const char* message;  // null: any text beginning "Couldn´t load '"
};

TEST(EngineLibraryTest, LoadsBindsAllOrNothingAndChecksTheName) {
    // A name text matches a part of the engine's name, with its case: "test engine" is found in
    // "Zugwerk test engine (scripted)", "zugwerk" is not. An incomplete library gives no message,
    // and error 2 is ENOENT, the missing file.
    const LoadCase cases[] = {
        {"our engine", TestEnginePath, "Zugwerk", EngineLoadResult::Loaded, ""},
        {"own name text", TestEnginePath, "test engine", EngineLoadResult::Loaded, ""},
        {"missing entry point", TestPlugins + "/MissingEntry.pge", "Zugwerk",
         EngineLoadResult::NotComplete, ""},
        {"misspelled entry point", TestPlugins + "/MisspelledEntry.pge", "Zugwerk",
         EngineLoadResult::NotComplete, ""},
        {"foreign engine", TestPlugins + "/ForeignName.pge", "Zugwerk",
         EngineLoadResult::NotOriginal, "Couldn\xC2\xB4t find original chessengine!"},
        {"name text in another case", TestEnginePath, "zugwerk", EngineLoadResult::NotOriginal,
         "Couldn\xC2\xB4t find original chessengine!"},
        {"missing file", "/nonexistent/Zugwerk.pge", "Zugwerk", EngineLoadResult::NotLoaded,
         "Couldn\xC2\xB4t load '/nonexistent/Zugwerk.pge'. Error #2"},
        {"no library", std::string(PAWNWISE_TEST_DATA) + "/.keep", "Zugwerk",
         EngineLoadResult::NotLoaded, nullptr},
        {"bare name, no search path", "TestEngine.pge", "Zugwerk", EngineLoadResult::NotLoaded,
         nullptr},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.what);
        CEngineLibrary engine;
        EXPECT_EQ(engine.Load(c.path.c_str(), c.nameText), c.result);
        const bool loaded = c.result == EngineLoadResult::Loaded;
        // A missing entry point or a foreign name shows only after the library was opened, so the
        // binding must be undone in those cases too.
        EXPECT_EQ(BoundCount(engine.entry), loaded ? 15 : 0);
        EXPECT_EQ(engine.IsBound(), loaded);
        EXPECT_STREQ(engine.engineName.c_str(), loaded ? "Zugwerk test engine (scripted)" : "");
        if (c.message != nullptr) {
            EXPECT_STREQ(engine.message.c_str(), c.message);
        } else {
            // rfind with start 0 tries position 0 only, which makes it a test for how the text
            // begins; the path and error number after it are left open.
            EXPECT_EQ(std::string(engine.message.c_str()).rfind("Couldn\xC2\xB4t load '", 0), 0u)
                << engine.message.c_str();
            EXPECT_NE(engine.errorCode, 0);
        }
    }
}

std::string FileBytes(const std::string& path) {
    std::string bytes;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[65536];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
        std::fclose(file);
    }
    return bytes;
}

void PutFile(const std::string& path, const std::string& bytes) {
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
}

// The loader would map a truncated file past its end and die of SIGBUS, wait for ever on a
// pipe, and read a device without end: each of them gets the usual load message instead.
TEST(EngineLibraryTest, ATruncatedOrForeignFileOrOneThatIsNoFileIsNotLoaded) {
    TemporaryFolder folder;
    ASSERT_FALSE(folder.path.empty());
    const std::string whole = FileBytes(TestEnginePath);
    // Also keeps the cuts apart: half the file is then at least 10000 bytes, so the five sizes
    // differ and give five file names. An unreadable engine file, which FileBytes returns as an
    // empty string, stops here.
    ASSERT_GT(whole.size(), 20000u);
    std::vector<std::pair<std::string, std::string>> cases;  // what, path
    // 40 bytes end inside the ELF header, 64 hold a 64-bit header and nothing after it, and the
    // last size lacks a single byte.
    for (const std::size_t size : {std::size_t{40}, std::size_t{64}, std::size_t{5000},
                                   whole.size() / 2, whole.size() - 1}) {
        const std::string path = folder.Add(("cut" + std::to_string(size) + ".pge").c_str());
        PutFile(path, whole.substr(0, size));
        cases.emplace_back("cut to " + std::to_string(size) + " bytes", path);
    }
    std::string foreign = whole;
    // Exclusive or with 0x7F flips seven bits, so the byte changes whatever the machine is: 0x3E,
    // x86-64, becomes 0x41.
    foreign[18] = static_cast<char>(foreign[18] ^ 0x7F);  // e_machine
    cases.emplace_back("another machine", folder.Add("foreign.pge"));
    PutFile(cases.back().second, foreign);
    std::string otherClass = whole;
    // The class is 1 for 32-bit and 2 for 64-bit files; the swap gives a valid value that does not
    // fit this process.
    otherClass[4] = static_cast<char>(otherClass[4] == 2 ? 1 : 2);  // EI_CLASS
    cases.emplace_back("another class", folder.Add("class.pge"));
    PutFile(cases.back().second, otherClass);
    cases.emplace_back("pipe", folder.Add("pipe.pge"));
    ASSERT_EQ(mkfifo(cases.back().second.c_str(), 0600), 0);
    // The file type has to be taken from the link's target: this link is refused, while a link to
    // the real test engine loads in a later test.
    cases.emplace_back("link to /dev/zero", folder.Add("zero.pge"));
    ASSERT_EQ(symlink("/dev/zero", cases.back().second.c_str()), 0);
    // Not made through Add, so the folder's destructor does not try to delete the device.
    cases.emplace_back("/dev/urandom", "/dev/urandom");

    for (const auto& [what, path] : cases) {
        SCOPED_TRACE(what);
        CEngineLibrary engine;
        EXPECT_EQ(engine.Load(path.c_str(), "Zugwerk"), EngineLoadResult::NotLoaded);
        EXPECT_EQ(std::string(engine.message.c_str()),
                  "Couldn\xC2\xB4t load '" + path + "'. Error #" + std::to_string(ENOEXEC));
        EXPECT_EQ(BoundCount(engine.entry), 0);
    }
    CEngineLibrary engine;
    EXPECT_EQ(engine.Load(folder.path.c_str(), "Zugwerk"), EngineLoadResult::NotLoaded);
    // A folder is told apart from the cases above: EISDIR instead of ENOEXEC.
    EXPECT_EQ(engine.errorCode, EISDIR);
}

// A store that holds one string value.
class OneStringSettings final : public CSettings {
  public:
    OneStringSettings(const char* storedName, const char* storedValue)
        : name(storedName), value(storedValue) {}
    bool GetInt(const CByteString&, std::int32_t&) const override { return false; }
    bool GetDouble(const CByteString&, double&) const override { return false; }
    bool GetString(const CByteString& asked, CByteString& out) const override {
        if (!(asked == name)) return false;
        out = value;
        return true;
    }
    bool GetBinary(const CByteString&, void*, std::uint32_t&) const override { return false; }
    int SetInt(const CByteString&, std::int32_t) override { return 1; }
    int SetDouble(const CByteString&, double) override { return 1; }
    int SetString(const CByteString&, const CByteString&) override { return 1; }
    int SetBinary(const CByteString&, const void*, std::uint32_t) override { return 1; }

  private:
    CByteString name;
    CByteString value;
};

// A stored text is used as it is; an empty one and a missing one both fall back to "Zugwerk".
TEST(EngineLibraryTest, EngineNameTextComesFromTheSettings) {
    EXPECT_STREQ(EngineNameText(OneStringSettings(EngineNameTextValue, "Berserk")).c_str(),
                 "Berserk");
    EXPECT_STREQ(EngineNameText(OneStringSettings(EngineNameTextValue, "")).c_str(), "Zugwerk");
    EXPECT_STREQ(EngineNameText(OneStringSettings("other", "Berserk")).c_str(), "Zugwerk");
}

TEST(EngineLibraryTest, LoadsOnlyTheEngineFileOfTheProgramFolder) {
    TemporaryFolder folder;
    ASSERT_FALSE(folder.path.empty());
    CEngineLibrary engine;
    EXPECT_EQ(engine.LoadFromFolder(folder.path.c_str(), "Zugwerk"), EngineLoadResult::NotLoaded);
    EXPECT_EQ(std::string(engine.message.c_str()),
              "Couldn\xC2\xB4t load '" + folder.path + "/Zugwerk.pge'. Error #2");

    ASSERT_EQ(symlink(TestEnginePath.c_str(), folder.Add("Zugwerk.pge").c_str()), 0);
    // The trailing slash must not spoil the joined path, and success has to clear the message that
    // the failed attempt left in the same object.
    EXPECT_EQ(engine.LoadFromFolder((folder.path + "/").c_str(), "Zugwerk"),
              EngineLoadResult::Loaded);
    EXPECT_TRUE(engine.message.IsEmpty());

    // A failed load afterwards leaves nothing bound.
    EXPECT_EQ(engine.Load((TestPlugins + "/ForeignName.pge").c_str(), "Zugwerk"),
              EngineLoadResult::NotOriginal);
    EXPECT_EQ(BoundCount(engine.entry), 0);
}

#if defined(PAWNWISE_HAS_ZUGWERK)
TEST(EngineLibraryTest, OurEnginePassesTheCheck) {
    CEngineLibrary engine;
    EXPECT_EQ(engine.LoadFromFolder(ProgramFolder.c_str(), DefaultEngineNameText),
              EngineLoadResult::Loaded);
    EXPECT_TRUE(engine.engineName.ContainsNoCase("zugwerk")) << engine.engineName.c_str();
}
#endif

TEST(EngineLibraryTest, BoundEngineReportsIntoTheSearchRecord) {
    CEngineLibrary engine;
    ASSERT_EQ(engine.Load(TestEnginePath.c_str(), DefaultEngineNameText), EngineLoadResult::Loaded);
    CSearchInfo& info = GlobalSearchInfo();
    info.Reset();
    // The record's own position has to match the engine's. Moves come back as text like g8f6, and
    // only with e4 played is that a Black move that can be written as Nf6; ply 0 is White's first
    // move, which gives the reply the number "1..".
    info.enginePosition.SetStartPosition();
    info.currentNodePly = 0;
    info.enginePosition.MakeTextMove("e2e4");
    // Passed by address, so it has to live until the engine has finished reporting; here it
    // outlasts ExitEngine.
    PgeCallbacks callbacks = MakeEngineCallbacks();

    engine.entry.StartEngine(512, &callbacks);
    // The move and score set below stay in the engine, so it is reset before use and again at the
    // end, to keep them out of other tests.
    engine.entry.SetParameter("reset", "");
    EXPECT_EQ(engine.entry.SetParameter("move", "g8f6"), 1);
    EXPECT_EQ(engine.entry.SetParameter("score", "-25"), 1);
    EXPECT_EQ(engine.entry.SetParameter("unknown", "1"), 0);
    engine.entry.SetPosition("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
    engine.entry.EnterMove("e2e4");
    engine.entry.EnterMove("e2e4");  // not legal any more: ignored
    engine.entry.StartAnalyse(0);
    engine.entry.ExitEngine();

    EXPECT_STREQ(info.rawPv.Text().c_str(), "g8f6");
    EXPECT_STREQ(info.sanPv.Text().c_str(), "1.. Nf6");
    EXPECT_STREQ(info.sanCurrentMove.Text().c_str(), "Nf6");
    EXPECT_EQ(info.score, -25);
    EXPECT_EQ(info.depth, 1);
    // Black has 20 legal replies to 1. e4: 16 pawn moves and 4 knight moves.
    EXPECT_EQ(info.moveCount, 20);
    EXPECT_EQ(info.nodes, 20u);
    engine.entry.SetParameter("reset", "");
}

}  // namespace
