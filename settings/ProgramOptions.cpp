/*
 * Carries the program's options between the settings store and a CProgramOptions object. Loading
 * starts from the defaults and overwrites those for which a value is found; saving writes the same
 * set back. Board colours and piece sets are numbers in the store but bitmap ids in memory, so
 * both directions go through the SquareColours and PieceSets tables. Loading also writes to the
 * store, because it seeds some missing values.
 */
#include "settings/ProgramOptions.h"

namespace {

constexpr char AutoAnswerValue[] = "IDC_CBAUTOANSWER";
constexpr char HighlightLastMoveValue[] = "IDC_CBHIGHLIGHTLASTMOVE";
constexpr char AnimationValue[] = "IDC_CBANIMATION";
constexpr char MainLineValue[] = "IDC_CBMAINLINE";
constexpr char SoundValue[] = "IDC_CBSOUND";
constexpr char FlipBoardValue[] = "IDM_FLIP_BOARD";
constexpr char SquaresValue[] = "IDC_CBSQUARES";
constexpr char PieceSetsValue[] = "IDC_CBPIECESETS";
constexpr char EngineValue[] = "IDC_CBENGINE";

// The options that are plain flags of the desktop (its board, the reading of games), stored
// as 0 or 1.
struct CFlagOption {
    const char* name;
    // A pointer to member lets loading and saving walk the same table, so a new row is handled in
    // both directions.
    bool CProgramOptions::*field;
};
constexpr CFlagOption BoardFlags[] = {
    {"IDC_CBLEGALMOVES", &CProgramOptions::showLegalMoves},
    {"IDC_CBMARKSQUARES", &CProgramOptions::markSquares},
    {"IDC_CBCOORDINATES", &CProgramOptions::showCoordinates},
    {"IDC_CBMOVEONRELEASE", &CProgramOptions::moveOnRelease},
    {"IDC_CBLOADREADABLE", &CProgramOptions::loadWhatCanBeRead},
};

// In the order they are seeded. The last three are kept only for older readers of the key.
constexpr const char* SeededValues[] = {
    GameTagsValue, GameCommentsValue, GameVariationsValue,
    "IDC_CBTAGS",  "IDC_CBCOMMENTS",  "IDC_CBVARIATIONS",
};

// When GetInt fails, the field keeps what it had, here the default. Any non-zero number counts as
// true: a stored 2 loads as true and is saved again as 1.
void ReadFlag(const CSettings& settings, const char* name, bool& field) {
    std::int32_t value;
    if (settings.GetInt(name, value)) field = value != 0;
}

}  // namespace

// A number that no row has gives the first row, so the reference always names a table row.
const CSquareColour& SquareColourForStored(std::int32_t stored) {
    for (const CSquareColour& colour : SquareColours) {
        if (colour.stored == stored) return colour;
    }
    return SquareColours[0];
}

const CPieceSet& PieceSetForStored(std::int32_t stored) {
    for (const CPieceSet& set : PieceSets) {
        if (set.stored == stored) return set;
    }
    return PieceSets[0];
}

// The reverse lookup, used when saving. An id that no row has is stored as 0; the next load then
// takes the row numbered 0, or the first row if there is none.
std::int32_t StoredForSquareBitmap(std::int32_t bitmapId) {
    for (const CSquareColour& colour : SquareColours) {
        if (colour.bitmapId == bitmapId) return colour.stored;
    }
    return 0;
}

std::int32_t StoredForSmallPieceBitmap(std::int32_t bitmapId) {
    for (const CPieceSet& set : PieceSets) {
        if (set.smallBitmapId == bitmapId) return set.stored;
    }
    return 0;
}

void LoadProgramOptions(CSettings& settings, CProgramOptions& options) {
    // Must come first: the reads below leave a field alone when its value is missing, and would
    // otherwise keep the caller's old contents.
    options = CProgramOptions();
    ReadFlag(settings, AutoAnswerValue, options.autoAnswer);
    ReadFlag(settings, HighlightLastMoveValue, options.highlightLastMove);
    std::int32_t value;
    // Taken as it stands: the animation decides what a speed outside 0..3 means.
    if (settings.GetInt(AnimationValue, value)) options.animationSpeed = value;
    ReadFlag(settings, MainLineValue, options.showMainLine);
    ReadFlag(settings, SoundValue, options.soundEffects);
    for (const char* name : SeededValues) {
        // Only a failed read is seeded, so a stored 0 survives. The number read is dropped and
        // reaches no option.
        if (!settings.GetInt(name, value)) settings.SetInt(name, 1);
    }
    // A missing number keeps the default bitmap, while an unknown one selects the first row.
    if (settings.GetInt(SquaresValue, value)) {
        options.squareBitmapId = SquareColourForStored(value).bitmapId;
    }
    if (settings.GetInt(PieceSetsValue, value)) {
        // Both bitmap ids come from one row, which keeps the small and large pieces in the same
        // set.
        const CPieceSet& set = PieceSetForStored(value);
        options.smallPieceBitmapId = set.smallBitmapId;
        options.largePieceBitmapId = set.largeBitmapId;
    }
    ReadFlag(settings, FlipBoardValue, options.boardFlipped);
    if (!settings.GetString(EngineValue, options.engineName)) options.engineName = "";
    for (const CFlagOption& flag : BoardFlags) ReadFlag(settings, flag.name, options.*flag.field);
}

// Leaves the seeded values alone, since loading takes nothing from them into the options.
void SaveProgramOptions(CSettings& settings, const CProgramOptions& options) {
    settings.SetInt(AutoAnswerValue, options.autoAnswer ? 1 : 0);
    settings.SetInt(HighlightLastMoveValue, options.highlightLastMove ? 1 : 0);
    settings.SetInt(AnimationValue, options.animationSpeed);
    settings.SetInt(MainLineValue, options.showMainLine ? 1 : 0);
    settings.SetInt(SoundValue, options.soundEffects ? 1 : 0);
    settings.SetInt(FlipBoardValue, options.boardFlipped ? 1 : 0);
    settings.SetInt(SquaresValue, StoredForSquareBitmap(options.squareBitmapId));
    // The pair of piece bitmaps is told apart by its 24-pixel member alone.
    settings.SetInt(PieceSetsValue, StoredForSmallPieceBitmap(options.smallPieceBitmapId));
    settings.SetString(EngineValue, options.engineName);
    for (const CFlagOption& flag : BoardFlags)
        settings.SetInt(flag.name, options.*flag.field ? 1 : 0);
}
