/*
 * Checks how the program's options are loaded from a settings store and saved to it. Some tests
 * use the registry store inside the temporary home of the fixture, to show that values last from
 * one load to the next. The others use a store in memory, whose maps can be filled before loading
 * and inspected after saving, and whose call log shows the order of access. Between them they
 * cover defaults, values that are written on a first load, the translation between stored numbers
 * and bitmap ids, and odd stored values.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "settings/ProgramOptions.h"
#include "settings/RegistrySettings.h"
#include "tests/TempHome.h"

namespace {

// Loading writes 1 under these names when they are absent. Saving does not touch them.
const char* const Seeded[] = {"IDC_CBGAMETAGS", "IDC_CBGAMECOMMENTS", "IDC_CBGAMEVARIATIONS",
                              "IDC_CBTAGS",     "IDC_CBCOMMENTS",     "IDC_CBVARIATIONS"};

// A store in memory that records the order of the calls made on it.
class CRecordingSettings final : public CSettings {
  public:
    // A missing name returns false and leaves value as it was, so a caller's default survives. The
    // lookup is logged whether or not it succeeds.
    bool GetInt(const CByteString& name, std::int32_t& value) const override {
        calls.push_back("get " + std::string(name.c_str()));
        const auto found = ints.find(name.c_str());
        if (found == ints.end()) return false;
        value = found->second;
        return true;
    }
    // Doubles and binary data are reported as missing, and writing them stores nothing; neither is
    // logged.
    bool GetDouble(const CByteString&, double&) const override { return false; }
    bool GetString(const CByteString& name, CByteString& value) const override {
        calls.push_back("get " + std::string(name.c_str()));
        const auto found = strings.find(name.c_str());
        if (found == strings.end()) return false;
        value = found->second.c_str();
        return true;
    }
    bool GetBinary(const CByteString&, void*, std::uint32_t&) const override { return false; }
    int SetInt(const CByteString& name, std::int32_t value) override {
        calls.push_back("set " + std::string(name.c_str()));
        ints[name.c_str()] = value;
        return 0;
    }
    int SetDouble(const CByteString&, double) override { return 0; }
    int SetString(const CByteString& name, const CByteString& value) override {
        calls.push_back("set " + std::string(name.c_str()));
        strings[name.c_str()] = value.c_str();
        return 0;
    }
    int SetBinary(const CByteString&, const void*, std::uint32_t) override { return 0; }

    // The maps are open to the tests, which can set up or read stored values without adding to the
    // call log.
    std::map<std::string, std::int32_t> ints;
    std::map<std::string, std::string> strings;
    // Mutable because the getters are const but still have to log their calls.
    mutable std::vector<std::string> calls;
};

using ProgramOptions = TempHomeTest;

}  // namespace

TEST_F(ProgramOptions, FirstStartGivesTheDefaultsAndSeedsOnlyTheCheckBoxes) {
    CRegistrySettings store(RegistryCurrentUser(), ProgramSettingsKey);
    CProgramOptions options;
    // These two start out different from their defaults, so the checks below show that loading
    // overwrites what the options held before.
    options.engineName = "left over";
    options.boardFlipped = true;
    LoadProgramOptions(store, options);
    EXPECT_TRUE(options.autoAnswer);
    EXPECT_FALSE(options.highlightLastMove);
    EXPECT_EQ(options.animationSpeed, 2);
    EXPECT_TRUE(options.showMainLine);
    EXPECT_TRUE(options.soundEffects);
    EXPECT_FALSE(options.boardFlipped);
    EXPECT_EQ(options.squareBitmapId, 137);
    EXPECT_EQ(options.smallPieceBitmapId, 135);
    EXPECT_EQ(options.largePieceBitmapId, 116);
    EXPECT_EQ(options.engineName, "");
    for (const char* name : Seeded) {
        std::int32_t value = 0;
        EXPECT_TRUE(store.GetInt(name, value)) << name;
        EXPECT_EQ(value, 1) << name;
    }
    // Other defaults are handed out without being stored, so these names must still be missing
    // after the load.
    std::int32_t value;
    EXPECT_FALSE(store.GetInt("IDC_CBSOUND", value));
    EXPECT_FALSE(store.GetInt("IDM_FLIP_BOARD", value));
}

TEST_F(ProgramOptions, SavedOptionsComeBackAtTheNextStart) {
    CRegistrySettings store(RegistryCurrentUser(), ProgramSettingsKey);
    CProgramOptions options;
    LoadProgramOptions(store, options);
    // The values differ from the first-start defaults, so a load that ignored the store would be
    // noticed.
    options.boardFlipped = true;
    options.autoAnswer = false;
    options.soundEffects = false;
    options.animationSpeed = 0;
    // Ids from the known tables are needed here, because others do not survive saving: 138 is
    // stored as square number 4, and the pair 145 and 146 as piece set 2.
    options.squareBitmapId = 138;
    options.smallPieceBitmapId = 145;
    options.largePieceBitmapId = 146;
    options.engineName = "Zugwerk 1.0";
    SaveProgramOptions(store, options);

    // The stored form is checked as well as the round trip: a flag is kept as the integer 1.
    std::int32_t flipped = 0;
    EXPECT_TRUE(store.GetInt("IDM_FLIP_BOARD", flipped));
    EXPECT_EQ(flipped, 1);
    CProgramOptions next;
    LoadProgramOptions(store, next);
    EXPECT_TRUE(next.boardFlipped);
    EXPECT_FALSE(next.autoAnswer);
    EXPECT_FALSE(next.soundEffects);
    EXPECT_EQ(next.animationSpeed, 0);
    EXPECT_EQ(next.squareBitmapId, 138);
    EXPECT_EQ(next.smallPieceBitmapId, 145);
    EXPECT_EQ(next.largePieceBitmapId, 146);
    EXPECT_EQ(next.engineName, "Zugwerk 1.0");
}

TEST_F(ProgramOptions, StoredNumbersMapThroughTheTablesAndUnknownOnesFallBack) {
    // The same stored number is used for squares and pieces, followed by the ids it loads as and
    // the numbers saved from those ids. The square table reaches from 0 to 4 and the piece table
    // from 0 to 2. So 3 loads square bitmap 139 and is saved as 3, but as a piece set it falls
    // back to 135 and 116 and is saved as 0.
    struct Case {
        std::int32_t stored;
        std::int32_t square;
        std::int32_t savedSquare;
        std::int32_t small, large;
        std::int32_t savedPieces;
    };
    const Case cases[] = {
        {0, 137, 0, 135, 116, 0},  {1, 140, 1, 142, 144, 1}, {2, 141, 2, 145, 146, 2},
        {3, 139, 3, 135, 116, 0},  {4, 138, 4, 135, 116, 0}, {9, 137, 0, 135, 116, 0},
        {-1, 137, 0, 135, 116, 0},
    };
    for (const Case& c : cases) {
        // Adds the stored number to the message of a failure inside the loop.
        SCOPED_TRACE(c.stored);
        CRecordingSettings store;
        store.ints["IDC_CBSQUARES"] = c.stored;
        store.ints["IDC_CBPIECESETS"] = c.stored;
        CProgramOptions options;
        LoadProgramOptions(store, options);
        EXPECT_EQ(options.squareBitmapId, c.square);
        EXPECT_EQ(options.smallPieceBitmapId, c.small);
        EXPECT_EQ(options.largePieceBitmapId, c.large);
        SaveProgramOptions(store, options);
        EXPECT_EQ(store.ints["IDC_CBSQUARES"], c.savedSquare);
        EXPECT_EQ(store.ints["IDC_CBPIECESETS"], c.savedPieces);
    }
    // Bitmaps outside the tables save as 0; the piece pair goes by its small member.
    CRecordingSettings store;
    CProgramOptions options;
    options.squareBitmapId = 999;
    // The pair is mixed on purpose: 142 belongs to set 1 and 116 to set 0. The expected 1 shows
    // which of the two decides.
    options.smallPieceBitmapId = 142;
    options.largePieceBitmapId = 116;
    SaveProgramOptions(store, options);
    EXPECT_EQ(store.ints["IDC_CBSQUARES"], 0);
    EXPECT_EQ(store.ints["IDC_CBPIECESETS"], 1);
}

TEST_F(ProgramOptions, ValuesAreTakenAsStoredAndSeedsAreNotOverwritten) {
    CRecordingSettings store;
    // The speed is not limited to a range: 7 is loaded and saved unchanged.
    store.ints["IDC_CBANIMATION"] = 7;
    // For a flag, a number other than 0 counts as true, and saving writes it back as 1, so the -3
    // is not kept.
    store.ints["IDC_CBHIGHLIGHTLASTMOVE"] = -3;
    // A stored 0 is a value and not a gap. Loading must write its 1 just where the name is
    // missing, or a box the user has cleared would be ticked again at the next start.
    store.ints["IDC_CBGAMETAGS"] = 0;
    store.ints["IDC_CBVARIATIONS"] = 5;
    CProgramOptions options;
    LoadProgramOptions(store, options);
    EXPECT_EQ(options.animationSpeed, 7);
    EXPECT_TRUE(options.highlightLastMove);
    EXPECT_EQ(store.ints["IDC_CBGAMETAGS"], 0);
    EXPECT_EQ(store.ints["IDC_CBVARIATIONS"], 5);
    EXPECT_EQ(store.ints["IDC_CBGAMECOMMENTS"], 1);
    SaveProgramOptions(store, options);
    EXPECT_EQ(store.ints["IDC_CBANIMATION"], 7);
    EXPECT_EQ(store.ints["IDC_CBHIGHLIGHTLASTMOVE"], 1);
}

TEST_F(ProgramOptions, LoadAndSaveTouchTheValuesInTheirOrder) {
    CRecordingSettings store;
    CProgramOptions options;
    // The store has to be empty here: the set after a get in the expected list happens because
    // that name was not found.
    LoadProgramOptions(store, options);
    const std::vector<std::string> load = {
        "get IDC_CBAUTOANSWER",     "get IDC_CBHIGHLIGHTLASTMOVE",
        "get IDC_CBANIMATION",      "get IDC_CBMAINLINE",
        "get IDC_CBSOUND",          "get IDC_CBGAMETAGS",
        "set IDC_CBGAMETAGS",       "get IDC_CBGAMECOMMENTS",
        "set IDC_CBGAMECOMMENTS",   "get IDC_CBGAMEVARIATIONS",
        "set IDC_CBGAMEVARIATIONS", "get IDC_CBTAGS",
        "set IDC_CBTAGS",           "get IDC_CBCOMMENTS",
        "set IDC_CBCOMMENTS",       "get IDC_CBVARIATIONS",
        "set IDC_CBVARIATIONS",     "get IDC_CBSQUARES",
        "get IDC_CBPIECESETS",      "get IDM_FLIP_BOARD",
        "get IDC_CBENGINE",         "get IDC_CBLEGALMOVES",
        "get IDC_CBMARKSQUARES",    "get IDC_CBCOORDINATES",
        "get IDC_CBMOVEONRELEASE",  "get IDC_CBLOADREADABLE",
    };
    EXPECT_EQ(store.calls, load);
    // The log still holds the calls of the load, which would otherwise precede those of the save.
    store.calls.clear();
    SaveProgramOptions(store, options);
    // The board flip comes before the squares here but after the piece sets when loading, so the
    // two lists cannot be derived from each other. A new option needs an entry in both.
    const std::vector<std::string> save = {
        "set IDC_CBAUTOANSWER",    "set IDC_CBHIGHLIGHTLASTMOVE",
        "set IDC_CBANIMATION",     "set IDC_CBMAINLINE",
        "set IDC_CBSOUND",         "set IDM_FLIP_BOARD",
        "set IDC_CBSQUARES",       "set IDC_CBPIECESETS",
        "set IDC_CBENGINE",        "set IDC_CBLEGALMOVES",
        "set IDC_CBMARKSQUARES",   "set IDC_CBCOORDINATES",
        "set IDC_CBMOVEONRELEASE", "set IDC_CBLOADREADABLE",
    };
    EXPECT_EQ(store.calls, save);
}

TEST_F(ProgramOptions, TheBoardFlagsKeepTheirValuesAcrossAStart) {
    CRecordingSettings store;
    CProgramOptions options;
    LoadProgramOptions(store, options);
    // First start: legal moves and marks on, coordinates and move on release off.
    EXPECT_TRUE(options.showLegalMoves);
    EXPECT_TRUE(options.markSquares);
    EXPECT_FALSE(options.showCoordinates);
    EXPECT_FALSE(options.moveOnRelease);
    // All four flags are turned to the opposite of their defaults, so falling back to a default
    // after the reload would fail the test.
    options.showLegalMoves = false;
    options.markSquares = false;
    options.showCoordinates = true;
    options.moveOnRelease = true;
    SaveProgramOptions(store, options);
    EXPECT_EQ(store.ints["IDC_CBLEGALMOVES"], 0);
    EXPECT_EQ(store.ints["IDC_CBCOORDINATES"], 1);
    // A second options object carries nothing over from the first, so its values can come just
    // from the store or the defaults.
    CProgramOptions again;
    LoadProgramOptions(store, again);
    EXPECT_FALSE(again.showLegalMoves);
    EXPECT_FALSE(again.markSquares);
    EXPECT_TRUE(again.showCoordinates);
    EXPECT_TRUE(again.moveOnRelease);
}
