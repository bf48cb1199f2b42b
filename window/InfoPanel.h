#pragma once

#include <cstdint>

#include "base/ByteString.h"
#include "engine/Level.h"
#include "platform/ui/DeviceContext.h"

// The information panel below the board: two lines of text, what happened last or what
// the engine is doing, the players or the engine's line and score, and both clocks at the
// right of the first line. It keeps no state; every paint shows the current values of the
// application state and the search record.

// The panel's three texts as the next paint would draw them.
struct CPanelTexts {
    CByteString line1;
    CByteString line2;
    CByteString clocks;
};
CPanelTexts PanelTexts();

// Draws the panel through an off-screen bitmap into panelRect of the window behind dc.
void PaintPanel(CDeviceContext& dc);

// "+M3" / "-M2" beyond a score of +-28000, else the score in pawns with its sign.
CByteString ScoreText(std::int32_t score);
// The text, cut after its last whole word when it is longer than limit, padded with blanks
// to exactly width characters.
CByteString FitText(const char* text, int limit, int width);
// "Level 5min+2sec", "Level Novice", "Level 40/5,rest/5" ... for the level.
CByteString LevelText(const CLevel& level);
// Both clocks, White's first unless the board is flipped.
CByteString ClockText(const CClockValues& clocks, bool boardFlipped);

// The panel's font: its lines are 14 pixels apart.
inline constexpr int PanelFontPixels = 11;
inline constexpr int PanelLineHeight = 14;
