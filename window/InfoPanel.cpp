/*
 * Composes the information panel's two text lines and its clocks, and paints them. PaintPanel asks
 * PanelTexts for the strings, which are built afresh on each paint from the application state, the
 * running search's figures and the move being typed. The formatting helpers turn scores, levels
 * and clock values into text and change no state. Later choices in PanelTexts overwrite earlier
 * ones, so the order of its steps sets which message wins.
 */
#include "window/InfoPanel.h"

#include <cstdio>
#include <cstring>

#include "controller/AppState.h"
#include "controller/GameController.h"
#include "engine/SearchInfo.h"
#include "game/Game.h"
#include "platform/Clock.h"
#include "platform/ui/Bitmap.h"
#include "window/TypedMoveEntry.h"

namespace {

// Output beyond 159 characters is cut off, so long player names may lose their end. The values go
// through C varargs: strings must be passed as c_str() and atomics as load().
CByteString Format(const char* format, auto... values) {
    char text[160];
    std::snprintf(text, sizeof text, format, values...);
    return CByteString(text);
}

// "Last move 12. Nf3" after White's move (Black to move), "Last move 12... Nc6" after
// Black's; the number counts full moves made.
CByteString LastMoveText(const CAppState& app, const char* move) {
    // The side to move is the one that did not make the last move, hence the swapped dots. A
    // counter of 24 with Black to move gives "12.", and 25 with White to move gives "12...", since
    // the division drops the half.
    const bool blackToMove = app.gamePosition->sideToMove != 0;
    return Format(blackToMove ? "Last move %d. %s" : "Last move %d... %s",
                  app.cursor.PlyCounter() / 2, move);
}

// The SAN of the last move with its check suffix, formed on the position before it.
CByteString LastMoveSan(const CAppState& app) {
    // The text stored with the current node is preferred; without a node or a text the move is
    // shown as coordinates. The caller has already ruled out NoMove.
    if (app.cursor.CurrentNode() != nullptr && !app.cursor.CurrentNode()->moveText.IsEmpty())
        return app.cursor.CurrentNode()->moveText;
    char text[16] = {};
    MoveToCoordinates(app.cursor.LastMove(), text);
    return CByteString(text);
}

CClockValues CurrentClocks(const CAppState& app) {
    const CSearchInfo& info = GlobalSearchInfo();
    CLevelGameState game;
    game.plyCounter = app.cursor.PlyCounter();
    game.whiteToMove = app.gamePosition->sideToMove == 0;
    game.whiteTimeUsed = app.cursor.WhiteTimeUsed();
    game.blackTimeUsed = app.cursor.BlackTimeUsed();
    CRunningClock clock;
    clock.thinking = info.thinking;
    clock.searchStartTick = info.searchStartTick;
    clock.userClockStart = app.perGame.userClockStart;
    // The time is read on each call, so a running clock advances only as often as the panel is
    // painted.
    clock.now = TickCount();
    return app.level.ClockValues(game, clock);
}

}  // namespace

CByteString ScoreText(std::int32_t score) {
    // Scores beyond 28000 either way are mates, counted in moves from 30001: 29997 gives (30001 -
    // 29997) / 2 = 2, "+M2", and -29998 gives "-M1". Others are hundredths, so 35 becomes "+0.35".
    if (score > 28000) return Format("+M%d", (30001 - score) / 2);
    if (score < -28000) return Format("-M%d", (score + 30001) / 2);
    return Format("%+.2f", score * 0.01);
}

CByteString FitText(const char* text, int limit, int width) {
    if (text == nullptr) text = "";
    int length = static_cast<int>(std::strlen(text));
    int keep = length;
    if (length > limit) {
        // Cuts at the last blank among the first limit characters, so no move is split. With limit
        // 20, "e4 e5 Nf3 Nc6 Bb5 a6 Ba4" has its last such blank at index 17 and becomes "e4 e5
        // Nf3 Nc6 Bb5"; a6 goes too, as the blank after it is at index 20. A long text without a
        // blank there leaves nothing but padding.
        keep = 0;
        for (int i = 0; i < length && i <= limit - 1; ++i) {
            if (text[i] == ' ') keep = i;
        }
    }
    CByteString result;
    for (int i = 0; i < keep && i < width; ++i) result += text[i];
    while (static_cast<int>(result.length) < width) result += ' ';
    return result;
}

CByteString LevelText(const CLevel& level) {
    switch (level.mode) {
        case CLevel::Blitz:
            // Minutes are whole: 90 seconds show as 1min.
            if (level.blitzIncrement != 0)
                return Format("Level %dmin+%dsec", level.blitzSeconds / 60, level.blitzIncrement);
            return Format("Level %dmin", level.blitzSeconds / 60);
        case CLevel::Fixed:
            // A time per move takes precedence; the plies are looked at only when there is no time
            // limit.
            if (level.fixedSeconds != CLevel::NoTimeLimit)
                return Format("Level %dsec per move", level.fixedSeconds);
            switch (level.fixedPlies) {
                case 60:
                case 99:
                    return CByteString("Level infinite");
                case 1:
                    return CByteString("Level Novice");
                case 2:
                    return CByteString("Level Beginner");
                case 3:
                    return CByteString("Level Advanced");
                default:
                    return Format("Level %d plies", level.fixedPlies);
            }
        case CLevel::Tournament:
            // A zero move count marks the control that covers the rest of the game, so moves2 must
            // be tested before moves3. With 40 moves in 7200 seconds, then moves2 of 0 and 3600
            // seconds, the text is "Level 40/120,rest/60".
            if (level.moves2 == 0)
                return Format("Level %d/%d,rest/%d", level.moves1, level.seconds1 / 60,
                              level.seconds2 / 60);
            if (level.moves3 == 0)
                return Format("Level %d/%d,%d/%d,rest/%d", level.moves1, level.seconds1 / 60,
                              level.moves2, level.seconds2 / 60, level.seconds3 / 60);
            return Format("Level %d/%d,%d/%d,%d/%d", level.moves1, level.seconds1 / 60,
                          level.moves2, level.seconds2 / 60, level.moves3, level.seconds3 / 60);
        case CLevel::Rated:
            return Format("Level Rated %d", level.ratedElo);
        default:
            return CByteString(" ");
    }
}

CByteString ClockText(const CClockValues& clocks, bool boardFlipped) {
    // The first clock belongs to White unless the board is flipped. A separator that is off
    // becomes a blank, which keeps the text's length.
    const CClockValue& first = boardFlipped ? clocks.black : clocks.white;
    const CClockValue& second = boardFlipped ? clocks.white : clocks.black;
    return Format("%02d%s%02d %02d%s%02d", first.first, first.separator ? ":" : " ", first.second,
                  second.first, second.separator ? ":" : " ", second.second);
}

CPanelTexts PanelTexts() {
    const CAppState& app = AppState();
    const CSearchInfo& info = GlobalSearchInfo();
    const bool thinking = info.thinking;
    const bool blackToMove = app.gamePosition->sideToMove != 0;
    CPanelTexts texts;
    // Game info, when switched on, overrides the main line option.
    if (app.options.showMainLine && !app.perGame.showGameInfo) {
        if (thinking) {
            const CByteString move = info.sanCurrentMove.Text();
            // This numbers the move being searched, one ply after the last one made, hence the +
            // 1: a counter of 25 with White to move gives 13.
            texts.line1 =
                Format(blackToMove ? "Depth=%d   %d... %s(%d/%d)" : "Depth=%d   %d. %s(%d/%d)",
                       info.depth.load(), (app.cursor.PlyCounter() + 1) / 2, move.c_str(),
                       info.currentMoveIndex.load(), info.moveCount.load());
        } else if (app.cursor.LastMove() == NoMove) {
            texts.line1 = " ";
        } else {
            texts.line1 = LastMoveText(app, LastMoveSan(app).c_str());
        }
        // This also holds after the search has ended, so its score and line stay visible while
        // depth is above zero. At depth 0 the second line stays empty.
        if (info.depth > 0) {
            const CByteString pv = info.sanPv.Text();
            texts.line2 = Format("Score=%s, PV=%s", ScoreText(info.score).c_str(),
                                 FitText(pv.c_str(), 20, 99).c_str());
        }
    } else if (thinking) {
        texts.line1 = "Thinking...";
    } else {
        if (app.perGame.showGameInfo) {
            texts.line1 = LevelText(app.level);
        } else if (app.cursor.LastMove() == NoMove) {
            texts.line1 = " ";
        } else {
            char move[16] = {};
            MoveToCoordinates(app.cursor.LastMove(), move);
            texts.line1 = LastMoveText(app, move);
        }
        const CByteString white = app.game->GetWhite();
        const CByteString black = app.game->GetBlack();
        if (!white.IsEmpty() && !black.IsEmpty()) {
            texts.line2 =
                Format("%s - %s, %s", white.c_str(), black.c_str(), app.game->GetResult().c_str());
        } else {
            texts.line2 = " ";
        }
    }
    // The hint's search and the move being typed take the first line while they last.
    if (HintSearching()) {
        texts.line1 = HintSearchingText;
        texts.line2 = HintCancelText;
    }
    // Typing replaces only the first line, so during a hint search the second still shows how to
    // cancel. A notice appears only when nothing is being typed.
    if (!TypedMoveText().IsEmpty()) {
        texts.line1 = TypedMovePrompt;
        texts.line1 += TypedMoveText();
    } else if (!TypedMoveNotice().IsEmpty()) {
        texts.line1 = TypedMoveNotice();
    }
    texts.clocks = ClockText(CurrentClocks(app), app.options.boardFlipped);
    return texts;
}

void PaintPanel(CDeviceContext& dc) {
    const Rect panel = AppState().panelRect;
    const int w = panel.Width();
    const int h = panel.Height();
    if (w <= 0 || h <= 0) return;
    CBitmap bitmap;
    // At the window's scale, so that the text is drawn at the size it is seen.
    if (!bitmap.Create(w, h, White, dc.Scale())) return;
    // Everything is drawn into the bitmap first and reaches the window in a single copy, so the
    // cleared background is never seen without its text.
    CDeviceContext offscreen(bitmap);
    offscreen.SelectPen(Pen{White, 1, Pen::Style::Solid});
    offscreen.SelectBrush(Brush{White, Brush::Style::Solid});
    offscreen.Rectangle(Rect{0, 0, w, h});
    offscreen.SetFont(PanelFontPixels);

    const CPanelTexts texts = PanelTexts();
    const Rect line1{2, 0, w - 2, PanelLineHeight};
    const Rect line2{2, PanelLineHeight, w - 2, h};
    constexpr unsigned flags = TextLeft | TextTop | TextSingleLine;
    offscreen.DrawText(texts.line1.c_str(), line1, flags);
    if (!texts.line2.IsEmpty()) offscreen.DrawText(texts.line2.c_str(), line2, flags);
    // The clocks share the first line's rectangle, aligned right and drawn last, so a long first
    // line can run into them.
    offscreen.DrawText(texts.clocks.c_str(), line1, TextRight | TextTop | TextSingleLine);

    // The copy starts at the bitmap's pixel (1, 1), so the size is one less each way to stay
    // within it.
    dc.Copy(0, panel.top, w - 1, h - 1, bitmap, 1, 1);
}
