/*
 * Drives the game details dialog through GameDetailsCommand and compares its fields and lists, and
 * then the tags it leaves in app->game. A test queues a callback with Then, which plays the user
 * while the dialog is open and closes it with CommandOk or CommandCancel. The callback has to be
 * queued before the command is called, since the command returns only when the dialog is closed.
 * What was typed is therefore checked in the game after that return.
 */
#include <ctime>

#include "controller/GameLifecycle.h"
#include "dialogs/DialogResources.h"
#include "platform/OwnerName.h"
#include "tests/dialogs/DialogFixture.h"

namespace {

using GameDetailsTest = DialogTest;

// Today's local date in the form of a PGN date tag, with month and day padded to two digits.
// tm_year counts from 1900 and tm_mon from 0, so 126 and 2 become "2026.03".
std::string Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[48];
    std::snprintf(date, sizeof date, "%04d.%02d.%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday);
    return date;
}

TEST_F(GameDetailsTest, NewGameOpensWithThePlayersTheDateAndAnOpenResult) {
    const std::string owner = OwnerName().c_str();
    Play({"e4"});  // the user made the first move: the user plays White
    Then([&](CDialog& dialog) {
        EXPECT_EQ(dialog.GetText(IdWhite), owner.c_str());
        EXPECT_EQ(dialog.GetText(IdBlack), "Pawnwise light");
        EXPECT_EQ(dialog.GetText(IdDate), Today().c_str());
        EXPECT_EQ(dialog.GetText(IdResult), "*");
        EXPECT_EQ(Entries(dialog, IdResult),
                  (std::vector<std::string>{"1-0", "1/2-1/2", "0-1", "*"}));
        // The only extra tag of a new game.
        EXPECT_EQ(Entries(dialog, IdExtraTagName), std::vector<std::string>{"Round"});
        EXPECT_EQ(dialog.GetText(IdExtraTagName), "Round");
        EXPECT_EQ(dialog.GetText(IdExtraTagValue), "");
        Help(dialog);
        Command(dialog, CommandOk);
    });
    GameDetailsCommand(*window);
    // The anchor comes from the Help call in the callback, which leaves the dialog open for the OK
    // that follows.
    EXPECT_EQ(helpAnchors, std::vector<std::string>{"GameDetails"});
    EXPECT_TRUE(dialogOpenSeen);
    EXPECT_FALSE(app->dialogOpen);
    EXPECT_EQ(app->game->GetWhite(), owner.c_str());
    EXPECT_EQ(app->game->GetBlack(), "Pawnwise light");
    EXPECT_EQ(app->game->GetTag("Time"), "");  // completed without the time
}

TEST_F(GameDetailsTest, PlayerListsOfferEachNameOnce) {
    const std::string owner = OwnerName().c_str();
    // The engine name from the options is one of three standing entries, beside the owner and
    // "Pawnwise light".
    app->options.engineName = "Zugwerk";
    struct Case {
        const char* white;
        std::vector<std::string> offered;
    };
    // A name that is not among the standing entries comes first and makes four, as "Magnus" does;
    // one that is already there is not repeated, so the list stays at three.
    const Case cases[] = {
        {"Magnus", {"Magnus", owner, "Pawnwise light", "Zugwerk"}},
        {"Zugwerk", {owner, "Pawnwise light", "Zugwerk"}},
        {"Pawnwise light", {owner, "Pawnwise light", "Zugwerk"}},
        {owner.c_str(), {owner, "Pawnwise light", "Zugwerk"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.white);
        app->game->SetWhite(c.white);
        // Closing the dialog stores both names in the same game, so each round sets both again
        // before it opens.
        app->game->SetBlack("Judit");
        Then([&](CDialog& dialog) {
            EXPECT_EQ(Entries(dialog, IdWhite), c.offered);
            EXPECT_EQ(Entries(dialog, IdBlack),
                      (std::vector<std::string>{"Judit", owner, "Pawnwise light", "Zugwerk"}));
            EXPECT_EQ(dialog.GetText(IdWhite), c.white);
            // Undo fills the lists again without adding to them.
            Command(dialog, IdUndo);
            EXPECT_EQ(Entries(dialog, IdWhite), c.offered);
            Command(dialog, CommandOk);
        });
        GameDetailsCommand(*window);
    }
}

TEST_F(GameDetailsTest, ExtraTagsKeepTheirOwnValuesWhileTheChooserSwitches) {
    app->game->SetTag("ECO", "B90");
    app->game->SetTag("Annotator", "Me");
    Then([](CDialog& dialog) {
        // Sorted names; the first in tag order is shown first.
        EXPECT_EQ(Entries(dialog, IdExtraTagName),
                  (std::vector<std::string>{"Annotator", "ECO", "Round"}));
        EXPECT_EQ(dialog.GetText(IdExtraTagName), "Round");
        // The value field serves whichever tag the chooser shows. Switching must put the text away
        // under the name left and fetch that of the name chosen: "3" typed for Round has to
        // survive the trip to ECO and back.
        dialog.SetText(IdExtraTagValue, "3");
        Choose(dialog, IdExtraTagName, "ECO");
        EXPECT_EQ(dialog.GetText(IdExtraTagValue), "B90");
        dialog.SetText(IdExtraTagValue, "");
        Choose(dialog, IdExtraTagName, "Round");
        EXPECT_EQ(dialog.GetText(IdExtraTagValue), "3");
        Choose(dialog, IdExtraTagName, "Annotator");
        EXPECT_EQ(dialog.GetText(IdExtraTagValue), "Me");
        Command(dialog, CommandOk);
    });
    GameDetailsCommand(*window);
    EXPECT_EQ(app->game->GetTag("Round"), "3");
    EXPECT_EQ(app->game->GetTag("Annotator"), "Me");
    // Emptied, not removed.
    EXPECT_EQ(app->game->GetTag("ECO"), "");
    // The empty string above does not by itself show that the tag is still there, so the tag list
    // is searched for its name.
    bool hasEco = false;
    for (std::int32_t i = 0; i < app->game->Tags().Count(); ++i)
        hasEco = hasEco || app->game->Tags()[i].name == "ECO";
    EXPECT_TRUE(hasEco);
}

TEST_F(GameDetailsTest, UndoBringsBackTheStoredTagsAndCancelStoresLikeDone) {
    app->game->SetEvent("Club final");
    app->game->SetWhite("Ann");
    app->game->SetBlack("Bob");
    Then([](CDialog& dialog) {
        dialog.SetText(IdEvent, "Typo");
        // Round is the extra tag shown at first, so this "9" belongs to it; Undo has to drop it
        // together with the event.
        dialog.SetText(IdExtraTagValue, "9");
        Command(dialog, IdUndo);
        EXPECT_EQ(dialog.GetText(IdEvent), "Club final");
        EXPECT_EQ(dialog.GetText(IdExtraTagValue), "");
        // Edits made after Undo count again, and CommandCancel below has to store them just as
        // CommandOk would.
        dialog.SetText(IdSite, "Online");
        dialog.SetText(IdWhite, "Anna");
        dialog.SetText(IdDate, "2026.12.24");
        Choose(dialog, IdResult, "0-1");
        Command(dialog, CommandCancel);
    });
    GameDetailsCommand(*window);
    CGame& game = *app->game;
    // Event, Black and Round were not touched after Undo, so they hold what the game had before
    // the dialog opened.
    EXPECT_EQ(game.GetEvent(), "Club final");
    EXPECT_EQ(game.GetSite(), "Online");
    EXPECT_EQ(game.GetWhite(), "Anna");
    EXPECT_EQ(game.GetBlack(), "Bob");
    EXPECT_EQ(game.GetDate(), "2026.12.24");
    EXPECT_EQ(game.GetResult(), "0-1");
    EXPECT_EQ(game.GetTag("Round"), "");
}

// A result that no entry begins with (or none) chooses nothing, and closing keeps it as it
// was instead of storing the entry that a search for the empty text would have found.
TEST_F(GameDetailsTest, AnUnlistedResultIsKept) {
    // The entry has to begin with the whole result, not the other way round: "1-0 (time)" is
    // longer than the entry "1-0" and so matches nothing.
    for (const char* result : {"", "+-", "1-0 (time)"}) {
        SCOPED_TRACE(result);
        app->game->SetResult(result);
        Then([](CDialog& dialog) {
            EXPECT_EQ(dialog.ComboSelection(IdResult), -1);
            Command(dialog, CommandOk);
        });
        GameDetailsCommand(*window);
        EXPECT_EQ(std::string(app->game->GetResult().c_str()), result);
    }
}

// Tag values are data: quotes, braces and format characters reach the game unchanged.
TEST_F(GameDetailsTest, TypedTextIsStoredAsItIs) {
    // "%s" and "%n" would be acted on if the text were ever passed to a printf function as its
    // format.
    const char* event = "He said \"%s %n\" \\ {x} ]";
    Then([&](CDialog& dialog) {
        dialog.SetText(IdEvent, event);
        dialog.SetText(IdWhite, "M\xC3\xBCller");
        Command(dialog, CommandOk);
    });
    GameDetailsCommand(*window);
    EXPECT_EQ(app->game->GetEvent(), event);
    EXPECT_EQ(app->game->GetWhite(), "M\xC3\xBCller");
}

// A tag is one line of the file: line breaks pasted into a field become blanks, so that the
// saved game reads back with the same tags.
TEST_F(GameDetailsTest, PastedLineBreaksBecomeBlanks) {
    Then([&](CDialog& dialog) {
        // Two break characters, so two blanks are expected. The second line is shaped like a tag:
        // had the break been kept, reading the saved file could take it for the game's result,
        // which is checked to be still "*".
        dialog.SetText(IdSite, "Town\r\n[Result \"1-0\"]");
        dialog.SetText(IdExtraTagValue, "3\n4");
        Command(dialog, CommandOk);
    });
    GameDetailsCommand(*window);
    EXPECT_EQ(app->game->GetSite(), "Town  [Result \"1-0\"]");
    EXPECT_EQ(app->game->GetTag("Round"), "3 4");
    EXPECT_EQ(app->game->GetResult(), "*");
}

}  // namespace
