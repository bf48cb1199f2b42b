#pragma once

#include "platform/ui/Dialog.h"

// The dialog resources: each template with its controls, their ids, texts and rectangles in
// dialog units. List entries are filled in by the dialogs, in the orders below.

// Options page (resource 412).
enum OptionsControl : int {
    IdLevel = 1100,
    IdPieceSet = 426,
    IdSquareColours = 424,
    IdAnimation = 422,
    IdAutoAnswer = 413,
    IdHighlightLastMove = 414,
    IdShowMainLine = 425,
    IdSoundEffects = 427,
    IdShowLegalMoves = 428,
    IdMarkSquares = 429,
    IdCoordinates = 430,
    IdMoveOnRelease = 431,
    IdLevelButton = 432,
    IdLoadWhatCanBeRead = 433,
};
extern const DialogTemplate OptionsTemplate;
// The entries of the animation list as shown, and the speed each stands for.
struct CAnimationEntry {
    const char* name;
    int speed;
};
inline constexpr CAnimationEntry AnimationEntries[] = {
    {"Fast", 3}, {"Medium", 2}, {"Slow", 1}, {"Off", 0}};
// The square colours as the list shows them.
inline constexpr const char* SquareColourEntries[] = {"Blue", "Brown", "Green", "Grey", "Red"};

// Level dialog.
enum LevelControl : int {
    IdLevelFixedDepth = 1201,
    IdLevelMoveTime = 1202,
    IdLevelBlitz = 1203,
    IdLevelTournament = 1204,
    IdLevelRated = 1205,
    IdLevelPlies = 1210,
    IdLevelSeconds = 1211,
    IdLevelBlitzMinutes = 1212,
    IdLevelBlitzIncrement = 1213,
    IdLevelMoves1 = 1214,
    IdLevelTime1 = 1215,
    IdLevelMoves2 = 1216,
    IdLevelTime2 = 1217,
    IdLevelMoves3 = 1218,
    IdLevelTime3 = 1219,
    IdLevelRating = 1220,
};
extern const DialogTemplate LevelTemplate;

// Game details (resource 113).
enum GameDetailsControl : int {
    IdWhite = 350,
    IdBlack = 252,
    IdEvent = 254,
    IdSite = 258,
    IdDate = 256,
    IdExtraTagName = 260,
    IdExtraTagValue = 262,
    IdResult = 364,
    IdUndo = 264,
};
extern const DialogTemplate GameDetailsTemplate;
inline constexpr const char* ResultEntries[] = {"1-0", "1/2-1/2", "0-1", "*"};

// Game moves (resource 112).
enum GameMovesControl : int {
    IdMovesText = 370,
    IdShowTags = 374,
    IdShowComments = 373,
    IdShowVariations = 372,
};
extern const DialogTemplate GameMovesTemplate;

// Setup board: the board dialog (resource 121) and the position dialog (resource 119).
enum SetupBoardControl : int {
    IdClear = 1030,
    IdReset = 1032,
    IdSetupUndo = 1033,
    IdEnPassantFile = 1029,
    IdWhiteShort = 1021,
    IdWhiteLong = 1022,
    IdBlackShort = 1023,
    IdBlackLong = 1024,
    IdWhiteToMove = 1025,
    IdBlackToMove = 1027,
};
extern const DialogTemplate SetupBoardTemplate;
extern const DialogTemplate SetupPositionTemplate;
inline constexpr const char* EnPassantEntries[] = {"None", "A", "B", "C", "D", "E", "F", "G", "H"};
