#include "dialogs/DialogResources.h"
#include "settings/ProgramOptions.h"
#include "tests/dialogs/DialogFixture.h"

namespace {

const char* const Sample =
    "[Event \"Sample\"]\n[White \"A\"]\n[Black \"B\"]\n[Result \"*\"]\n\n"
    "1. e4 {King's pawn} e5 (1... c5 2. Nf3) 2. Nf3 Nc6 3. Bb5 *\n";

class GameMovesTest : public DialogTest {
  protected:
    // The text the box shows: the writer's, with its line ends as one break each.
    static std::string Shown(const CByteString& text) {
        std::string shown;
        for (const char* p = text.c_str(); *p != '\0'; ++p)
            if (!(p[0] == '\r' && p[1] == '\n')) shown += *p;
        return shown;
    }
    static std::string Text(const CDialog& dialog) { return dialog.GetText(IdMovesText).c_str(); }
    // The selected part of the writer's text: the move with its number, and its comment.
    static std::string Selected(const CDialog& dialog) {
        int start = 0, end = 0;
        dialog.GetSelection(IdMovesText, start, end);
        return std::string(AppState().game->ToString().c_str())
            .substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
    }
    // The byte offset of the n-th occurrence of a piece of the text (from 0).
    static int OffsetOf(const char* piece, int n = 0) {
        const std::string text = AppState().game->ToString().c_str();
        std::size_t at = text.find(piece);
        while (n-- > 0 && at != std::string::npos) at = text.find(piece, at + 1);
        EXPECT_NE(at, std::string::npos) << piece;
        return static_cast<int>(at);
    }
    static void TapAt(CDialog& dialog, int offset) {
        dialog.SetSelection(IdMovesText, offset, offset);
        Command(dialog, IdMovesText, NotifyFocus);
    }
    std::int32_t Stored(const char* name) {
        std::int32_t value = -1;
        app->settings->GetInt(name, value);
        return value;
    }
};

TEST_F(GameMovesTest, BoxesChooseWhatTheTextHoldsAndAreStoredWhenToggled) {
    InstallPgn(Sample);
    Then([this](CDialog& dialog) {
        // All three start checked.
        EXPECT_TRUE(dialog.IsChecked(IdShowTags));
        EXPECT_TRUE(dialog.IsChecked(IdShowComments));
        EXPECT_TRUE(dialog.IsChecked(IdShowVariations));
        const std::string all = Text(dialog);
        EXPECT_NE(all.find("[Event \"Sample\"]"), std::string::npos);
        EXPECT_NE(all.find("{King's pawn}"), std::string::npos);
        EXPECT_NE(all.find("(1.. c5\n2. Nf3)"), std::string::npos);
        Command(dialog, IdShowTags);
        EXPECT_EQ(Stored(GameTagsValue), 0);
        Command(dialog, IdShowComments);
        EXPECT_EQ(Stored(GameCommentsValue), 0);
        Command(dialog, IdShowVariations);
        EXPECT_EQ(Stored(GameVariationsValue), 0);
        // The bare move list with the result.
        EXPECT_EQ(Text(dialog), "1. e4 e5 2. Nf3 Nc6 3. Bb5 *\n\n");
        EXPECT_EQ(Selected(dialog), "3. Bb5");
        Command(dialog, IdShowComments);
        EXPECT_EQ(Stored(GameCommentsValue), 1);
        EXPECT_EQ(Text(dialog), "1. e4 {King's pawn} e5 2. Nf3\nNc6 3. Bb5 *\n\n");
        Command(dialog, CommandOk);
    });
    Then([](CDialog& dialog) {
        EXPECT_FALSE(dialog.IsChecked(IdShowTags));
        EXPECT_TRUE(dialog.IsChecked(IdShowComments));
        EXPECT_FALSE(dialog.IsChecked(IdShowVariations));
        Help(dialog);
        Command(dialog, CommandOk);
    });
    GameMovesCommand(*window);
    // Kept by the store at once: a new start finds them.
    Restart();
    InstallPgn(Sample);
    GameMovesCommand(*window);
    EXPECT_EQ(helpAnchors, std::vector<std::string>{"GameMoves"});
    EXPECT_TRUE(dialogOpenSeen);
}

TEST_F(GameMovesTest, ATapSelectsTheMoveAndClosingMakesItCurrent) {
    InstallPgn(Sample);
    const CGameNode* last = app->cursor.CurrentNode();
    Then([&](CDialog& dialog) {
        EXPECT_EQ(Selected(dialog), "3. Bb5");
        EXPECT_TRUE(dialog.HasTimer(101));
        // Two characters on from the tap: on the move, on the blank before it, on the last
        // letter of the move before (whose span ends where the next one starts and so wins).
        struct Case {
            int offset;
            const char* move;
        };
        const Case cases[] = {
            {OffsetOf("Nc6"), "Nc6"},
            {OffsetOf(" Nc6"), "Nc6"},
            {OffsetOf(" Nc6") - 1, "2. Nf3"},
            // A move right after an opening parenthesis or at the start of the text has no
            // blank in front: its span begins one character into it.
            {OffsetOf("c5"), ".. c5"},
            {OffsetOf("{King"), ". e4 {King's pawn}"},
            {OffsetOf("e5"), "e5"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.move);
            TapAt(dialog, c.offset);
            EXPECT_EQ(Selected(dialog), c.move);
        }
        Command(dialog, CommandOk);
    });
    GameMovesCommand(*window);
    ASSERT_NE(app->cursor.CurrentNode(), last);
    EXPECT_EQ(app->cursor.CurrentNode()->moveText, "e5");
    EXPECT_EQ(app->cursor.PlyCounter(), 3);
    EXPECT_EQ(Fen(*app->gamePosition),
              "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2");
    EXPECT_EQ(window->UpdateRect(), window->ClientRect());
}

TEST_F(GameMovesTest, CancelActsLikeDoneAndTheCurrentMoveChangesNothing) {
    InstallPgn(Sample);
    const CGameNode* last = app->cursor.CurrentNode();
    Then([&](CDialog& dialog) {
        TapAt(dialog, OffsetOf("Nf3", 1));
        Command(dialog, CommandCancel);
    });
    Then([&](CDialog& dialog) {
        TapAt(dialog, OffsetOf("Bb5") + 1);
        EXPECT_EQ(Selected(dialog), "3. Bb5");
        Command(dialog, CommandCancel);
    });
    GameMovesCommand(*window);
    EXPECT_EQ(app->cursor.CurrentNode()->moveText, "Nf3");
    EXPECT_EQ(app->cursor.CurrentNode()->ply, 2);
    GoToNode(const_cast<CGameNode*>(last));
    view.back.clear();
    window->Validate();
    GameMovesCommand(*window);
    EXPECT_EQ(app->cursor.CurrentNode(), last);
    EXPECT_TRUE(view.back.empty());  // GoToNode was not called
    EXPECT_TRUE(window->UpdateRect().IsEmpty());
}

TEST_F(GameMovesTest, TheTimerSnapsADraggedSelectionToTheMoveUnderItsEnd) {
    InstallPgn(Sample);
    Then([&](CDialog& dialog) {
        dialog.SetSelection(IdMovesText, OffsetOf("e4"), OffsetOf("Nc6") + 1);
        Timer(dialog, 101);
        EXPECT_EQ(Selected(dialog), "Nc6");
        Timer(dialog, 101);
        EXPECT_EQ(Selected(dialog), "Nc6");
        Command(dialog, CommandOk);
    });
    GameMovesCommand(*window);
    EXPECT_EQ(app->cursor.CurrentNode()->moveText, "Nc6");
}

// With the root current and the variations hidden, the empty selection at the start names
// no move: closing must not jump into a variation that was never written.
TEST_F(GameMovesTest, ClosingAtTheStartStaysAtTheStart) {
    InstallPgn(Sample);
    GoToNode(app->game->Root());
    app->settings->SetInt(GameTagsValue, 0);
    app->settings->SetInt(GameVariationsValue, 0);
    Then([&](CDialog& dialog) {
        int start = -1, end = -1;
        dialog.GetSelection(IdMovesText, start, end);
        EXPECT_EQ(start, 0);
        EXPECT_EQ(end, 0);
        Timer(dialog, 101);
        Command(dialog, CommandOk);
    });
    GameMovesCommand(*window);
    EXPECT_EQ(app->cursor.CurrentNode(), app->game->Root());
}

TEST_F(GameMovesTest, ALongGameShowsTheCurrentMoveNearTheTop) {
    for (int i = 0; i < 25; ++i) Play({"Nf3", "Nf6", "Ng1", "Ng8"});
    // Move 26 of 50: in the middle of the text.
    CGameNode* node = app->game->Root();
    for (int ply = 0; ply < 50; ++ply) node = node->children[0];
    GoToNode(node);
    Then([&](CDialog& dialog) {
        const int lines = dialog.LineCount(IdMovesText);
        EXPECT_GT(lines, 20);
        // The first scroll comes once the dialog shows.
        Message shown;
        shown.kind = MessageKind::Posted;
        shown.id = 1;
        dialog.Send(shown);
        int start = 0, end = 0;
        dialog.GetSelection(IdMovesText, start, end);
        const int line = dialog.LineFromOffset(IdMovesText, start);
        EXPECT_EQ(line, dialog.LineFromOffset(IdMovesText, static_cast<int>(node->textStart)));
        const int first = dialog.FirstVisibleLine(IdMovesText);
        EXPECT_GT(line, 10);
        EXPECT_LE(first, line);
        EXPECT_EQ(line - first, 7);
        Command(dialog, CommandOk);
    });
    GameMovesCommand(*window);
    EXPECT_EQ(app->cursor.CurrentNode(), node);
}

}  // namespace
