#pragma once

#include <cstdint>

#include "base/ByteString.h"
#include "settings/Settings.h"

// The user's options, read from the settings store once at start and written back once at
// exit; in between only the fields change. Each option is declared once here, with its
// stored name and its default.

// The one settings key of the program, below HKEY_CURRENT_USER.
inline constexpr char ProgramSettingsKey[] = "software\\Kelvarin\\PawnwiseZorav\\Settings";

struct CProgramOptions {
    bool autoAnswer = true;
    bool highlightLastMove = false;
    std::int32_t animationSpeed = 2;  // 0 Off, 1 Slow, 2 Medium, 3 Fast
    bool showMainLine = true;
    bool soundEffects = true;
    bool boardFlipped = false;
    std::int32_t squareBitmapId = 137;
    std::int32_t smallPieceBitmapId = 135;
    std::int32_t largePieceBitmapId = 116;
    CByteString engineName;
    // The desktop's board: a picked-up piece's targets (dots and rings); the selected
    // square, the king in check and the last move; files and ranks inside the edge squares;
    // taps that count only where the stylus went down.
    bool showLegalMoves = true;
    bool markSquares = true;
    bool showCoordinates = false;
    bool moveOnRelease = false;
    // A game that fails in its moves loads up to the fault, and the user is told what was
    // dropped; off, such a game loads nothing.
    bool loadWhatCanBeRead = false;
};

// Square colours: stored number, bitmap, the name the Options dialog shows.
struct CSquareColour {
    std::int32_t stored;
    std::int32_t bitmapId;
    const char* name;
};
inline constexpr CSquareColour SquareColours[] = {
    {0, 137, "Brown"}, {1, 140, "Grey"}, {2, 141, "Red"}, {3, 139, "Green"}, {4, 138, "Blue"},
};

// Piece sets: stored number, bitmaps for 24-pixel and 30-pixel cells, name.
struct CPieceSet {
    std::int32_t stored;
    std::int32_t smallBitmapId;
    std::int32_t largeBitmapId;
    const char* name;
};
inline constexpr CPieceSet PieceSets[] = {
    {0, 135, 116, "Cases"},
    {1, 142, 144, "Leipzig"},
    {2, 145, 146, "Mark"},
};

// The Game moves dialog's check boxes, seeded at start and kept by that dialog.
inline constexpr char GameTagsValue[] = "IDC_CBGAMETAGS";
inline constexpr char GameCommentsValue[] = "IDC_CBGAMECOMMENTS";
inline constexpr char GameVariationsValue[] = "IDC_CBGAMEVARIATIONS";

// Sets every field to its default, then reads over it what the store holds; also writes 1
// into each of the six check-box values that does not exist yet. Cannot fail.
void LoadProgramOptions(CSettings& settings, CProgramOptions& options);
// Writes every option, changed or not.
void SaveProgramOptions(CSettings& settings, const CProgramOptions& options);

// The tables as functions: an unknown stored number gives Brown and Cases; an unknown bitmap
// stores 0.
const CSquareColour& SquareColourForStored(std::int32_t stored);
const CPieceSet& PieceSetForStored(std::int32_t stored);
std::int32_t StoredForSquareBitmap(std::int32_t bitmapId);
std::int32_t StoredForSmallPieceBitmap(std::int32_t bitmapId);
