/*
 * Checks the options sheet by playing a user on it and reading the program state afterwards. A
 * test prepares app, hands Then a step that acts on the open dialog, and calls OptionsCommand,
 * which has run the step by the time it returns. The checks that follow look at two things: the
 * option and level values that ended up in app, and the part of the window marked for repainting.
 * List texts and stored numbers are separate scales, and the tests pin the mapping between them.
 */
#include "dialogs/DialogResources.h"
#include "engine/RatedLevels.h"
#include "tests/dialogs/DialogFixture.h"

namespace {

using OptionsTest = DialogTest;

TEST_F(OptionsTest, OpensWithTheListsInOrderAndTheCurrentValuesChosen) {
    app->level.SetFixed(99, 5);
    // The stored speed is not the list position: 1 shows as "Slow", the third entry, and 0 is
    // "Off", the fourth.
    app->options.animationSpeed = 1;
    app->options.squareBitmapId = 140;
    // The small and large piece bitmaps are matched as a pair; 145 with 146 is the set listed as
    // "Mark".
    app->options.smallPieceBitmapId = 145;
    app->options.largePieceBitmapId = 146;
    app->options.autoAnswer = false;
    app->options.highlightLastMove = true;
    app->options.showMainLine = true;
    app->options.soundEffects = false;
    Then([](CDialog& dialog) {
        EXPECT_EQ(Entries(dialog, IdLevel),
                  (std::vector<std::string>{"Novice", "Beginner", "Advanced", "1sec/move",
                                            "2sec/move", "5sec/move", "10sec/move", "15sec/move",
                                            "30sec/move", "1min/move", "Infinite"}));
        EXPECT_EQ(Entries(dialog, IdAnimation),
                  (std::vector<std::string>{"Fast", "Medium", "Slow", "Off"}));
        EXPECT_EQ(Entries(dialog, IdSquareColours),
                  (std::vector<std::string>{"Blue", "Brown", "Green", "Grey", "Red"}));
        EXPECT_EQ(Entries(dialog, IdPieceSet),
                  (std::vector<std::string>{"Cases", "Leipzig", "Mark"}));
        EXPECT_EQ(dialog.GetText(IdLevel), "5sec/move");
        EXPECT_EQ(dialog.GetText(IdAnimation), "Slow");
        EXPECT_EQ(dialog.GetText(IdSquareColours), "Grey");
        EXPECT_EQ(dialog.GetText(IdPieceSet), "Mark");
        EXPECT_FALSE(dialog.IsChecked(IdAutoAnswer));
        EXPECT_TRUE(dialog.IsChecked(IdHighlightLastMove));
        EXPECT_TRUE(dialog.IsChecked(IdShowMainLine));
        EXPECT_FALSE(dialog.IsChecked(IdSoundEffects));
        Help(dialog);
        Command(dialog, CommandOk);
    });
    OptionsCommand(*window);
    EXPECT_EQ(helpAnchors, std::vector<std::string>{"Options"});
    EXPECT_TRUE(dialogOpenSeen);
    EXPECT_FALSE(app->dialogOpen);
    // Nothing changed: no repaint, every value as it was.
    EXPECT_TRUE(window->UpdateRect().IsEmpty());
    EXPECT_EQ(app->level.fixedSeconds, 5);
    EXPECT_EQ(app->options.animationSpeed, 1);
    EXPECT_EQ(app->options.squareBitmapId, 140);
    EXPECT_EQ(app->options.smallPieceBitmapId, 145);
    EXPECT_FALSE(app->options.autoAnswer);
    EXPECT_TRUE(app->options.highlightLastMove);
    EXPECT_FALSE(app->options.soundEffects);
}

TEST_F(OptionsTest, ValuesOutsideTheTablesChooseNothingAndSurviveClosing) {
    app->level.SetTournament(40, 7200, 20, 3600, 0, 1800);
    app->options.animationSpeed = 7;
    app->options.squareBitmapId = 999;
    app->options.smallPieceBitmapId = 135;
    app->options.largePieceBitmapId = 144;  // a mixed pair is no set
    Then([](CDialog& dialog) {
        // The tournament level is no preset, although its fixed values match "Novice".
        EXPECT_EQ(dialog.ComboSelection(IdLevel), -1);
        EXPECT_EQ(dialog.ComboSelection(IdAnimation), -1);
        EXPECT_EQ(dialog.ComboSelection(IdSquareColours), -1);
        EXPECT_EQ(dialog.ComboSelection(IdPieceSet), -1);
        // OK applies the page while none of the four lists has a selection, so applying must skip
        // a list at -1 instead of turning that index into a value.
        Command(dialog, CommandOk);
    });
    OptionsCommand(*window);
    EXPECT_EQ(app->level.mode, CLevel::Tournament);
    EXPECT_EQ(app->level.seconds1, 7200);
    EXPECT_EQ(app->options.animationSpeed, 7);
    EXPECT_EQ(app->options.squareBitmapId, 999);
    EXPECT_EQ(app->options.largePieceBitmapId, 144);
}

// One row of the table below: user acts on the open sheet, check reads the state afterwards, and
// repaintsBoard says whether the whole client area must be marked for repainting.
struct OptionsChange {
    const char* name;
    std::function<void(CDialog&)> user;
    std::function<void(const CAppState&)> check;
    bool repaintsBoard;
};

class OptionsChangeTest : public DialogTest, public ::testing::WithParamInterface<int> {};

// The test reaches the rows by index, through the range in INSTANTIATE_TEST_SUITE_P, so a row
// added here is not run until the end of that range grows as well.
const OptionsChange Changes[] = {
    {"Leipzig pieces", [](CDialog& d) { Choose(d, IdPieceSet, "Leipzig"); },
     [](const CAppState& a) {
         EXPECT_EQ(a.options.smallPieceBitmapId, 142);
         EXPECT_EQ(a.options.largePieceBitmapId, 144);
     },
     true},
    {"red squares", [](CDialog& d) { Choose(d, IdSquareColours, "Red"); },
     [](const CAppState& a) { EXPECT_EQ(a.options.squareBitmapId, 141); }, true},
    {"animation off", [](CDialog& d) { Choose(d, IdAnimation, "Off"); },
     [](const CAppState& a) { EXPECT_EQ(a.options.animationSpeed, 0); }, false},
    {"a preset", [](CDialog& d) { Choose(d, IdLevel, "1min/move"); },
     [](const CAppState& a) {
         EXPECT_EQ(a.level.mode, CLevel::Fixed);
         EXPECT_EQ(a.level.fixedPlies, 99);
         EXPECT_EQ(a.level.fixedSeconds, 60);
     },
     false},
    {"four boxes",
     [](CDialog& d) {
         // Each command flips its box. The sound box gets three, so it goes from on to off, on and
         // off again and ends changed; an even number would end where it began. The main line box
         // gets none and has to stay on.
         for (int id :
              {IdAutoAnswer, IdHighlightLastMove, IdSoundEffects, IdSoundEffects, IdSoundEffects})
             Command(d, id);
     },
     [](const CAppState& a) {
         EXPECT_FALSE(a.options.autoAnswer);
         EXPECT_TRUE(a.options.highlightLastMove);
         EXPECT_FALSE(a.options.soundEffects);
         EXPECT_TRUE(a.options.showMainLine);
     },
     false},
};

// Every way of closing the sheet applies the page: there is no path that restores.
TEST_P(OptionsChangeTest, AppliesWhenClosedWithDoneOrCancel) {
    for (int close : {CommandOk, CommandCancel}) {
        const OptionsChange& change = Changes[GetParam()];
        SCOPED_TRACE(change.name);
        // The first pass has already changed the options, so they are read again before the
        // second; otherwise Cancel would be tested on values that Done had set.
        app->LoadOptions();
        // A start level of 2 plies without a time limit differs from "1min/move" in both numbers,
        // so the preset row passes only if the level was really written.
        app->level.SetFixed(2, CLevel::NoTimeLimit);
        // Clears the update area, so that the rectangle read below comes from this pass alone.
        window->Validate();
        Then([&](CDialog& dialog) {
            change.user(dialog);
            Command(dialog, close);
        });
        OptionsCommand(*window);
        change.check(*app);
        // Only an update area equal to the whole client area counts as a board repaint; a smaller
        // rectangle, such as the panel's, compares as false.
        EXPECT_EQ(window->UpdateRect() == window->ClientRect(), change.repaintsBoard);
    }
}

// Range leaves out its end: the indices are 0 to 4, one for each of the five rows.
INSTANTIATE_TEST_SUITE_P(Changes, OptionsChangeTest, ::testing::Range(0, 5));

TEST_F(OptionsTest, NewPiecesAreDrawnAtOnceAndKeptForTheNextStart) {
    Then([](CDialog& dialog) {
        Choose(dialog, IdPieceSet, "Leipzig");
        Command(dialog, CommandOk);
    });
    OptionsCommand(*window);
    CBitmap leipzig;
    ASSERT_TRUE(LoadBoardBitmap(leipzig, board->BitmapFolder().c_str(), 144));
    // x = 15 + 30 * 5 = 165 and y = 15 is the middle of the sixth cell when the strip is divided
    // into 30-pixel cells.
    EXPECT_EQ(board->Bitmaps().largePieces.Pixel(15 + 30 * 5, 15), leipzig.Pixel(15 + 30 * 5, 15));
    Restart();  // saves the options and reads them again
    EXPECT_EQ(app->options.largePieceBitmapId, 144);
    EXPECT_EQ(app->options.smallPieceBitmapId, 142);
}

TEST_F(OptionsTest, MainLineOffClearsThePanel) {
    app->panelRect = Rect{0, 240, 240, 294};
    Then([](CDialog& dialog) {
        // The box starts checked, so a single command switches the main line off.
        Command(dialog, IdShowMainLine);
        Command(dialog, CommandOk);
    });
    OptionsCommand(*window);
    EXPECT_FALSE(app->options.showMainLine);
    EXPECT_EQ(window->UpdateRect(), (Rect{0, 240, 240, 294}));
}

// The sheet leaves a running search alone: its move waits for the sheet to close.
TEST_F(OptionsTest, LeavesTheSearchAndItsReplyAlone) {
    app->autoReply = true;
    Then([this](CDialog& dialog) {
        EXPECT_TRUE(app->dialogOpen);
        Command(dialog, CommandOk);
    });
    OptionsCommand(*window);
    EXPECT_TRUE(app->autoReply);
    EXPECT_FALSE(app->dialogOpen);
}

}  // namespace

TEST_F(OptionsTest, TheRatedLevelsFollowThePresetsWhenTheEngineOffersThem) {
    std::vector<std::string> presets;
    for (const CLevelPreset& preset : LevelPresets) presets.push_back(preset.name);
    // The expected list starts as a copy of the presets and gets the rated levels in index order;
    // presets itself stays short for the last part of the test.
    std::vector<std::string> all = presets;
    for (int i = 0; i < RatedLevelCount(); ++i)
        all.push_back("Rated " + std::to_string(RatedLevelElo(i)));
    app->ratedLevels = true;
    ASSERT_TRUE(app->level.SetRated(1600));
    app->panelRect = Rect{0, 240, 240, 294};
    // Has to come before the sheet opens, so that the update area checked afterwards holds only
    // what the change of level caused.
    window->Validate();
    Then([&all](CDialog& dialog) {
        EXPECT_EQ(Entries(dialog, IdLevel), all);
        EXPECT_EQ(dialog.GetText(IdLevel), "Rated 1600");
        Choose(dialog, IdLevel, "Rated 1000");
        Command(dialog, CommandOk);
    });
    OptionsCommand(*window);
    EXPECT_EQ(app->level.mode, CLevel::Rated);
    EXPECT_EQ(app->level.ratedElo, 1000);
    EXPECT_EQ(window->UpdateRect(), app->panelRect);  // the panel names the level

    // A preset leaves the rated level; the rating stays for the next time.
    Then([](CDialog& dialog) {
        EXPECT_EQ(dialog.GetText(IdLevel), "Rated 1000");
        Choose(dialog, IdLevel, "Beginner");
        Command(dialog, CommandOk);
    });
    OptionsCommand(*window);
    EXPECT_EQ(app->level.mode, CLevel::Fixed);
    EXPECT_EQ(app->level.fixedPlies, 2);
    EXPECT_EQ(app->level.ratedElo, 1000);

    // Without an engine that plays them, only the presets.
    app->ratedLevels = false;
    Then([&presets](CDialog& dialog) {
        EXPECT_EQ(Entries(dialog, IdLevel), presets);
        Command(dialog, CommandOk);
    });
    OptionsCommand(*window);
}
