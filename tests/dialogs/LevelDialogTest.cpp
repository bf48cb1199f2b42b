// The level dialog: every kind of level, shown from the state, written back when confirmed,
// refused field by field when a value cannot be a level.
#include "dialogs/Commands.h"
#include "dialogs/DialogResources.h"
#include "engine/RatedLevels.h"
#include "settings/ProgramOptions.h"
#include "settings/RegistrySettings.h"
#include "tests/dialogs/DialogFixture.h"

namespace {

using LevelTest = DialogTest;

// Replaces what the field held and sends no command after it, so the tests rely on the dialog
// reading its fields when OK arrives.
void Type(CDialog& dialog, int id, const char* text) {
    dialog.SetText(id, text);
}

// The level values as the store holds them after a confirmed dialog.
std::int32_t Stored(const char* name) {
    // Reads through a store object of its own on the program's key, not through the application's,
    // so only what really reached the store counts. A value that is absent leaves the -1 set
    // below, which is how a test sees that nothing was written.
    CRegistrySettings store(RegistryCurrentUser(), ProgramSettingsKey);
    std::int32_t value = -1;
    store.GetInt(name, value);
    return value;
}

}  // namespace

TEST_F(LevelTest, ShowsTheLevelInForceWithOnlyItsFieldsOpen) {
    // Three pairs of moves and seconds. The dialog shows the times in minutes: 7200 / 60 gives 120
    // and 3600 / 60 gives 60, while 1830 is 30 * 60 + 30 and so needs the minutes:seconds form.
    app->level.SetTournament(40, 7200, 20, 3600, 0, 1830);
    Then([](CDialog& dialog) {
        EXPECT_TRUE(dialog.IsChecked(IdLevelTournament));
        EXPECT_FALSE(dialog.IsChecked(IdLevelBlitz));
        EXPECT_EQ(dialog.GetText(IdLevelMoves1), "40");
        EXPECT_EQ(dialog.GetText(IdLevelTime1), "120");
        EXPECT_EQ(dialog.GetText(IdLevelMoves2), "20");
        EXPECT_EQ(dialog.GetText(IdLevelTime2), "60");
        EXPECT_EQ(dialog.GetText(IdLevelMoves3), "0");
        EXPECT_EQ(dialog.GetText(IdLevelTime3), "30:30");  // not a whole number of minutes
        EXPECT_TRUE(dialog.IsControlEnabled(IdLevelMoves1));
        EXPECT_FALSE(dialog.IsControlEnabled(IdLevelPlies));
        EXPECT_FALSE(dialog.IsControlEnabled(IdLevelBlitzMinutes));
        // Choosing blitz opens its fields and closes the others.
        Command(dialog, IdLevelBlitz);
        EXPECT_TRUE(dialog.IsChecked(IdLevelBlitz));
        EXPECT_FALSE(dialog.IsChecked(IdLevelTournament));
        EXPECT_TRUE(dialog.IsControlEnabled(IdLevelBlitzMinutes));
        EXPECT_FALSE(dialog.IsControlEnabled(IdLevelMoves1));
        Help(dialog);
        // Escape leaves the level as it was.
        Command(dialog, CommandCancel);
    });
    // The step queued above runs inside this call, while the dialog is open. It must be queued
    // first, and the checks on the level can only follow.
    LevelCommand(*window);
    EXPECT_EQ(helpAnchors, std::vector<std::string>{"Level"});
    // Blitz was the kind checked when the dialog was cancelled, so finding Tournament here shows
    // that a choice reaches the level through OK alone.
    EXPECT_EQ(app->level.mode, CLevel::Tournament);
    EXPECT_EQ(app->level.seconds3, 1830);
    EXPECT_EQ(Stored("LEVEL_MODE"), -1);  // nothing written
}

// Each case plays a user in the dialog and then checks two things: the level the program now
// holds, and the level a fresh read of the store gives.
TEST_F(LevelTest, EveryKindIsSetAndWrittenAsTheLevelValues) {
    struct Case {
        const char* name;
        std::function<void(CDialog&)> user;
        std::function<void(const CLevel&)> check;
    };
    const Case cases[] = {
        {"depth",
         [](CDialog& d) {
             Command(d, IdLevelFixedDepth);
             Type(d, IdLevelPlies, "6");
         },
         [](const CLevel& l) {
             EXPECT_EQ(l.mode, CLevel::Fixed);
             EXPECT_EQ(l.fixedPlies, 6);
             // A depth carries no time limit, so the plies alone end the search for a move.
             EXPECT_EQ(l.fixedSeconds, CLevel::NoTimeLimit);
         }},
        {"time per move",
         [](CDialog& d) {
             Command(d, IdLevelMoveTime);
             // Blanks around a number are accepted: " 20 " must give 20 seconds.
             Type(d, IdLevelSeconds, " 20 ");
         },
         [](const CLevel& l) {
             EXPECT_EQ(l.mode, CLevel::Fixed);
             // A time per move shares the Fixed mode with a depth. The two differ in their values:
             // here 99 plies with 20 seconds, above 6 plies with no time limit.
             EXPECT_EQ(l.fixedPlies, 99);
             EXPECT_EQ(l.fixedSeconds, 20);
         }},
        {"blitz",
         [](CDialog& d) {
             Command(d, IdLevelBlitz);
             Type(d, IdLevelBlitzMinutes, "3");
             Type(d, IdLevelBlitzIncrement, "2");
         },
         [](const CLevel& l) {
             EXPECT_EQ(l.mode, CLevel::Blitz);
             // Minutes typed, seconds kept: 3 * 60 = 180. The increment is taken as typed.
             EXPECT_EQ(l.blitzSeconds, 180);
             EXPECT_EQ(l.blitzIncrement, 2);
         }},
        {"tournament",
         [](CDialog& d) {
             Command(d, IdLevelTournament);
             Type(d, IdLevelMoves1, "40");
             Type(d, IdLevelTime1, "90");
             // Zero moves are accepted in the second and third periods, though the first refuses
             // them, as the next test shows.
             Type(d, IdLevelMoves2, "0");
             Type(d, IdLevelTime2, "30:30");
             Type(d, IdLevelMoves3, "10");
             Type(d, IdLevelTime3, "5");
         },
         [](const CLevel& l) {
             EXPECT_EQ(l.mode, CLevel::Tournament);
             EXPECT_EQ(l.moves1, 40);
             EXPECT_EQ(l.seconds1, 5400);
             EXPECT_EQ(l.moves2, 0);
             // From "30:30": 30 * 60 + 30 = 1830, the same value that the first test sees shown in
             // that form.
             EXPECT_EQ(l.seconds2, 1830);
             EXPECT_EQ(l.moves3, 10);
             EXPECT_EQ(l.seconds3, 300);
         }},
    };
    for (const Case& c : cases) {
        // Starts from the default level, so that a case cannot pass on values the case before it
        // left behind.
        app->level = CLevel();
        // Capturing the case by reference holds because LevelCommand runs the step within this
        // same turn of the loop.
        Then([&c](CDialog& dialog) {
            c.user(dialog);
            Command(dialog, CommandOk);
        });
        LevelCommand(*window);
        SCOPED_TRACE(c.name);
        c.check(app->level);
        // Written at once, in the values the start reads back.
        CLevel read;
        read.LoadLevel(CRegistrySettings(RegistryCurrentUser(), ProgramSettingsKey));
        // Compares the raw bytes, so fields the case does not check count too: one that is set but
        // not stored fails here. This asks of CLevel that it stays a plain type, without pointers
        // or padding that could differ between equal levels.
        EXPECT_EQ(std::memcmp(&read, &app->level, sizeof read), 0);
        EXPECT_EQ(Stored("LEVEL_MODE"), app->level.mode);
    }
    // The messages of all cases gather here, since nothing clears them in the loop; none of the
    // values may have been refused.
    EXPECT_TRUE(messages.empty());
}

TEST_F(LevelTest, AValueThatIsNoLevelIsNamedAndKeepsTheDialogOpen) {
    // Each row picks a kind, spoils one of its fields and names the one message expected. The
    // texts cover both ends of a range (0 and 100 plies), trailing letters, an empty field, a
    // sign, seconds above 59 ("2:75") and a number too large for 32 bits.
    const struct {
        int kind;
        int field;
        const char* text;
        const char* problem;
    } cases[] = {
        {IdLevelFixedDepth, IdLevelPlies, "0", LevelPliesProblem},
        {IdLevelFixedDepth, IdLevelPlies, "100", LevelPliesProblem},
        {IdLevelFixedDepth, IdLevelPlies, "5x", LevelPliesProblem},
        {IdLevelMoveTime, IdLevelSeconds, "", LevelSecondsProblem},
        {IdLevelMoveTime, IdLevelSeconds, "-3", LevelSecondsProblem},
        {IdLevelBlitz, IdLevelBlitzMinutes, "0", LevelMinutesProblem},
        {IdLevelBlitz, IdLevelBlitzMinutes, "2:75", LevelMinutesProblem},
        {IdLevelBlitz, IdLevelBlitzIncrement, "x", LevelIncrementProblem},
        {IdLevelTournament, IdLevelMoves1, "0", LevelMovesProblem},
        {IdLevelTournament, IdLevelTime2, "99999999999", LevelMinutesProblem},
    };
    for (const auto& c : cases) {
        messages.clear();
        app->level = CLevel();
        Then([&c](CDialog& dialog) {
            Command(dialog, c.kind);
            Type(dialog, c.field, c.text);
            Command(dialog, CommandOk);
            // OK with a bad value must leave the dialog running. The cancel after it is what ends
            // the dialog, so that LevelCommand returns.
            EXPECT_FALSE(dialog.IsEnded()) << c.text;
            Command(dialog, CommandCancel);
        });
        LevelCommand(*window);
        // Compares the whole list: one message for one bad field, no more.
        EXPECT_EQ(messages, std::vector<std::string>{c.problem}) << c.text;
        EXPECT_EQ(app->level.mode, CLevel::Fixed) << c.text;
        // Fixed with 1 ply is what CLevel() starts with, so neither the refused text nor the kind
        // chosen before it has reached the level.
        EXPECT_EQ(app->level.fixedPlies, 1) << c.text;
    }
}

TEST_F(LevelTest, TheOptionsPageOpensItAndShowsThePresetOfTheNewLevel) {
    app->level.SetFixed(1, CLevel::NoTimeLimit);
    Then([this](CDialog& dialog) {
        EXPECT_EQ(dialog.GetText(IdLevel), "Novice");
        // A preset chosen on the page is where the level dialog starts.
        Choose(dialog, IdLevel, "10sec/move");
        // Queued from inside the options page's step, because the level dialog opens on top of
        // that page. It must be in the queue before the button command below, which runs it.
        Then([](CDialog& level) {
            EXPECT_TRUE(level.IsChecked(IdLevelMoveTime));
            EXPECT_EQ(level.GetText(IdLevelSeconds), "10");
            Command(level, IdLevelBlitz);
            Type(level, IdLevelBlitzMinutes, "5");
            Type(level, IdLevelBlitzIncrement, "3");
            Command(level, CommandOk);
        });
        Command(dialog, IdLevelButton);
        // A blitz level is no preset: the list shows none and closing keeps it.
        EXPECT_EQ(dialog.ComboSelection(IdLevel), -1);
        Command(dialog, CommandOk);
    });
    OptionsCommand(*window);
    // The page was closed with no preset selected. The 5 minutes from the inner dialog must
    // survive that, as 5 * 60 = 300 seconds.
    EXPECT_EQ(app->level.mode, CLevel::Blitz);
    EXPECT_EQ(app->level.blitzSeconds, 300);
    EXPECT_EQ(app->level.blitzIncrement, 3);
    EXPECT_EQ(Stored("LEVEL_BLITZ_INCREMENT"), 3);
}

TEST_F(LevelTest, TheBoardOptionsAreOnTheOptionsPage) {
    Then([](CDialog& dialog) {
        EXPECT_TRUE(dialog.IsChecked(IdShowLegalMoves));
        EXPECT_TRUE(dialog.IsChecked(IdMarkSquares));
        EXPECT_FALSE(dialog.IsChecked(IdCoordinates));
        EXPECT_FALSE(dialog.IsChecked(IdMoveOnRelease));
        // Toggles all four boxes, two from on to off and two from off to on, so an option that is
        // not carried over keeps its starting value and fails below.
        for (int id : {IdShowLegalMoves, IdMarkSquares, IdCoordinates, IdMoveOnRelease})
            Command(dialog, id);
        Command(dialog, CommandOk);
    });
    OptionsCommand(*window);
    EXPECT_FALSE(app->options.showLegalMoves);
    EXPECT_FALSE(app->options.markSquares);
    EXPECT_TRUE(app->options.showCoordinates);
    EXPECT_TRUE(app->options.moveOnRelease);
    // The board is repainted with them; at the next start they hold.
    EXPECT_FALSE(window->UpdateRect().IsEmpty());
    // Checks one option that was turned on and one that was turned off, so that starting values
    // alone could not satisfy both.
    Restart();
    EXPECT_TRUE(app->options.showCoordinates);
    EXPECT_FALSE(app->options.showLegalMoves);
}

TEST_F(LevelTest, ARatingIsChosenFromTheOfferedOnesAndWrittenWithTheLevel) {
    // The rated kind is offered only while this flag is set, so it has to be set before the dialog
    // opens.
    app->ratedLevels = true;
    ASSERT_TRUE(app->level.SetRated(1400));
    Then([](CDialog& dialog) {
        EXPECT_TRUE(dialog.IsChecked(IdLevelRated));
        EXPECT_TRUE(dialog.IsControlEnabled(IdLevelRated));
        EXPECT_TRUE(dialog.IsControlEnabled(IdLevelRating));
        EXPECT_FALSE(dialog.IsControlEnabled(IdLevelPlies));
        EXPECT_EQ(dialog.GetText(IdLevelRating), "1400");
        std::vector<std::string> offered;
        // The expected entries come from the table of rated levels itself, so the test follows a
        // change of the table and still checks the number and order of the entries.
        for (int i = 0; i < RatedLevelCount(); ++i)
            offered.push_back(std::to_string(RatedLevelElo(i)));
        EXPECT_EQ(Entries(dialog, IdLevelRating), offered);
        // Another kind closes the rating; choosing it again opens it.
        Command(dialog, IdLevelMoveTime);
        EXPECT_FALSE(dialog.IsControlEnabled(IdLevelRating));
        Command(dialog, IdLevelRated);
        Choose(dialog, IdLevelRating, "1800");
        Command(dialog, CommandOk);
    });
    LevelCommand(*window);
    EXPECT_EQ(app->level.mode, CLevel::Rated);
    EXPECT_EQ(app->level.ratedElo, 1800);
    EXPECT_EQ(Stored("LEVEL_MODE"), CLevel::Rated);
    EXPECT_EQ(Stored("LEVEL_RATED_ELO"), 1800);
    CLevel read;
    read.LoadLevel(CRegistrySettings(RegistryCurrentUser(), ProgramSettingsKey));
    EXPECT_EQ(std::memcmp(&read, &app->level, sizeof read), 0);

    // Leaving the rated level for a depth keeps the rating for the next time.
    Then([](CDialog& dialog) {
        Command(dialog, IdLevelFixedDepth);
        Type(dialog, IdLevelPlies, "4");
        Command(dialog, CommandOk);
    });
    LevelCommand(*window);
    EXPECT_EQ(app->level.mode, CLevel::Fixed);
    // The mode is now Fixed, yet the 1800 confirmed before is still in the store.
    EXPECT_EQ(Stored("LEVEL_RATED_ELO"), 1800);

    // The rated kind without a rating chosen is refused.
    Then([](CDialog& dialog) {
        Command(dialog, IdLevelRated);
        // A selection of -1 is none. OK must then refuse with the rating message instead of taking
        // an entry from the list.
        dialog.ComboSelect(IdLevelRating, -1);
        Command(dialog, CommandOk);
        EXPECT_FALSE(dialog.IsEnded());
        Command(dialog, CommandCancel);
    });
    LevelCommand(*window);
    EXPECT_EQ(messages, std::vector<std::string>{LevelRatingProblem});
    // Still the kind set by the depth step above, so the refused rated level left no trace.
    EXPECT_EQ(app->level.mode, CLevel::Fixed);
}

TEST_F(LevelTest, NoRatingIsOfferedWithAnEngineThatDoesNotPlayThem) {
    app->ratedLevels = false;
    Then([](CDialog& dialog) {
        EXPECT_FALSE(dialog.IsControlEnabled(IdLevelRated));
        EXPECT_FALSE(dialog.IsControlEnabled(IdLevelRating));
        // The list is left empty, not merely disabled. Confirming must still work, since the kind
        // in force needs no rating.
        EXPECT_EQ(dialog.ComboCount(IdLevelRating), 0);
        EXPECT_TRUE(dialog.IsChecked(IdLevelFixedDepth));
        Command(dialog, CommandOk);
    });
    LevelCommand(*window);
    EXPECT_EQ(app->level.mode, CLevel::Fixed);
}
