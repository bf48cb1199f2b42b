/*
 * Checks the texts of the information panel, first the formatting functions alone, then PanelTexts
 * as a whole. PanelTexts takes no arguments: it draws on the application state and on the global
 * search information, so the later tests set both up and read the lines back. That search
 * information outlives a test and has to be reset after it.
 */
#include "ProgramFixture.h"
#include "engine/SearchInfo.h"
#include "game/Game.h"
#include "window/InfoPanel.h"

namespace {

// Scores beyond 28000 either way are mates, counted in plies from 30000 and rounded up to moves:
// 29997 is 3 plies away, so M2, and 28001 is 1999 plies away, so M1000. Others are hundredths of a
// pawn, so 28000 still reads +280.00.
TEST(PanelText, ScoreText) {
    const struct {
        std::int32_t score;
        const char* text;
    } cases[] = {
        {29999, "+M1"},    {30000, "+M0"},     {-29997, "-M2"},    {0, "+0.00"}, {-125, "-1.25"},
        {28001, "+M1000"}, {28000, "+280.00"}, {-28001, "-M1000"}, {7, "+0.07"},
    };
    for (const auto& c : cases) EXPECT_EQ(ScoreText(c.score), c.text) << c.score;
}

// With limit 20, a blank at index 19 keeps the 19 characters before it. In the third row index 19
// holds the X, so the cut falls back to the blank at index 15 and 7 blanks fill the width of 22.
// If no blank lies below the limit, nothing of the text is kept.
TEST(PanelText, FitTextCutsAfterTheLastWholeWordAndPads) {
    const struct {
        const char* text;
        int limit, width;
        const char* fitted;
    } cases[] = {
        {"1. e4 e5 2. Nf3 Nc6", 20, 22, "1. e4 e5 2. Nf3 Nc6   "},
        {"1. e4 e5 2. Nf3 Nc6 3. Bb5 a6", 20, 22, "1. e4 e5 2. Nf3 Nc6   "},
        {"1. e4 e5 2. Nf3 Nc6X 3. Bb5", 20, 22, "1. e4 e5 2. Nf3       "},
        // A blank at index limit - 1 still counts; one at limit does not.
        {"abcdefghi jk", 10, 12, "abcdefghi   "},
        {"abcdefghij k", 10, 12, "            "},
        {"", 20, 3, "   "},
    };
    for (const auto& c : cases) EXPECT_EQ(FitText(c.text, c.limit, c.width), c.fitted) << c.text;
    const CByteString padded = FitText("1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4", 20, 99);
    EXPECT_EQ(padded.length, 99u);
}

TEST(PanelText, LevelTexts) {
    struct Case {
        void (*set)(CLevel&);
        const char* text;
    };
    // Times are set in seconds and shown in minutes for blitz and tournament levels: 7200 gives
    // 120. A period with 0 moves is shown as "rest" and ends the list. Fixed depths 1 to 3 have
    // names, 7 is shown in plies, and 60 or 99 without a time limit counts as infinite. An unknown
    // mode gives a single blank.
    const Case cases[] = {
        {[](CLevel& l) { l.SetBlitz(300, 0); }, "Level 5min"},
        {[](CLevel& l) { l.SetBlitz(600, 5); }, "Level 10min+5sec"},
        {[](CLevel& l) { l.SetFixed(99, 15); }, "Level 15sec per move"},
        {[](CLevel& l) { l.SetFixed(99, CLevel::NoTimeLimit); }, "Level infinite"},
        {[](CLevel& l) { l.SetFixed(60, CLevel::NoTimeLimit); }, "Level infinite"},
        {[](CLevel& l) { l.SetFixed(1, CLevel::NoTimeLimit); }, "Level Novice"},
        {[](CLevel& l) { l.SetFixed(2, CLevel::NoTimeLimit); }, "Level Beginner"},
        {[](CLevel& l) { l.SetFixed(3, CLevel::NoTimeLimit); }, "Level Advanced"},
        {[](CLevel& l) { l.SetFixed(7, CLevel::NoTimeLimit); }, "Level 7 plies"},
        {[](CLevel& l) { l.SetTournament(40, 7200, 0, 1800, 0, 0); }, "Level 40/120,rest/30"},
        {[](CLevel& l) { l.SetTournament(40, 7200, 20, 3600, 0, 900); },
         "Level 40/120,20/60,rest/15"},
        {[](CLevel& l) { l.SetTournament(40, 7200, 20, 3600, 10, 900); },
         "Level 40/120,20/60,10/15"},
        {[](CLevel& l) { l.SetRated(1400); }, "Level Rated 1400"},
        {[](CLevel& l) { l.mode = 7; }, " "},
    };
    for (const Case& c : cases) {
        CLevel level;
        c.set(level);
        EXPECT_EQ(LevelText(level), c.text);
    }
}

TEST(PanelText, ClocksPutBlackFirstOnAFlippedBoardAndBlinkPastAnHour) {
    CClockValues clocks;
    // The third value chooses the separator, a colon when true and a blank when false, so
    // switching it makes the colon blink.
    clocks.white = CClockValue{4, 59, true};
    clocks.black = CClockValue{1, 7, false};
    EXPECT_EQ(ClockText(clocks, false), "04:59 01 07");
    EXPECT_EQ(ClockText(clocks, true), "01 07 04:59");
}

class PanelLines : public ProgramFixture {
  protected:
    void TearDown() override {
        // A test may leave thinking set, and the next one would then read "Thinking..." instead of
        // its own line.
        GlobalSearchInfo().Reset();
        ProgramFixture::TearDown();
    }
};

TEST_F(PanelLines, GameInfoShowsTheLevelThenThePlayers) {
    CAppState& app = AppState();
    EXPECT_EQ(PanelTexts().line1, "Level Novice");
    // Without player names the line is a single blank, not an empty text.
    EXPECT_EQ(PanelTexts().line2, " ");
    app.game->SetWhite("Anna");
    app.game->SetBlack("Boris");
    app.game->SetResult("*");
    EXPECT_EQ(PanelTexts().line2, "Anna - Boris, *");
    EXPECT_EQ(PanelTexts().clocks, "00:00 00:00");

    // Without the main line the last move is shown in coordinates.
    app.options.autoAnswer = false;
    // Three half-moves make the last one White's second, hence "2." with no dots.
    app.options.showMainLine = false;
    PlayMoves({"e2e4", "e7e5", "g1f3"});
    EXPECT_EQ(PanelTexts().line1, "Last move 2. g1f3");
    GlobalSearchInfo().thinking = true;
    EXPECT_EQ(PanelTexts().line1, "Thinking...");
}

TEST_F(PanelLines, SearchPanelShowsTheDepthLineAndTheScore) {
    CAppState& app = AppState();
    app.options.autoAnswer = false;
    PlayMoves({"e2e4"});
    EXPECT_EQ(PanelTexts().line1, "Last move 1. e4");
    EXPECT_TRUE(PanelTexts().line2.IsEmpty());

    CSearchInfo& info = GlobalSearchInfo();
    info.enginePosition.SetStartPosition();
    // The engine's position must have the same move played, since the coordinate moves reported
    // below are turned into notation from it: g8f6 becomes 1... Nf6 only with Black to move.
    info.enginePosition.MakeMove(app.cursor.LastMove());
    info.OnDepth(5, 9);
    info.OnCurrentMove("g8f6", 3, 20);
    info.OnPrincipalVariation("g8f6 e4e5 f6d5 d2d4 d7d6 g1f3 c8g4 f1e2 e7e6 e1g1", -25);
    info.thinking = true;
    const CPanelTexts texts = PanelTexts();
    EXPECT_EQ(texts.line1, "Depth=5   1... Nf6(3/20)");
    const CByteString pv = info.sanPv.Text();
    // The prefix is 16 characters long and the variation is padded to 99, which gives the length
    // checked below. The moves come from sanPv itself, so this checks the layout of the line, not
    // the notation.
    CByteString expected("Score=-0.25, PV=");
    expected += FitText(pv.c_str(), 20, 99);
    EXPECT_EQ(texts.line2, expected);
    EXPECT_EQ(texts.line2.length, 16u + 99u);

    // The last move comes back once thinking is off, although the search information is still
    // filled in.
    info.thinking = false;
    PlayMoves({"g8f6"});
    EXPECT_EQ(PanelTexts().line1, "Last move 1... Nf6");
}

}  // namespace
