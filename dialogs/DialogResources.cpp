/*
 * Holds the layouts of the program's dialogs as constant data: a table of controls for each
 * dialog, and a DialogTemplate that joins the table to a title, a size and the shared
 * FullScreenDone style. The tables are private to this file, and other code reaches them through
 * the templates. A dialog procedure finds its controls by id, so a row may be moved or resized
 * freely, but changing its id or kind affects the code that reads it. Labels and frames carry -1
 * because nothing looks them up.
 */
#include "dialogs/DialogResources.h"

namespace {

// Help, which the handheld asked for with a gesture, is a button here (and the F1 key).
constexpr std::uint32_t FullScreenDone = DialogFullScreen | DialogDoneButton | DialogHelpButton;

// The bound N is deduced from the table's own type, so a row added or removed changes the count
// without a second edit. A plain pointer does not match the parameter, so passing one fails to
// compile instead of giving a wrong count.
template <int N>
constexpr int CountOf(const ControlTemplate (&)[N]) {
    // The array itself is not read: for SetupBoardControls, which has three rows, N is 3 at
    // compile time.
    return N;
}

// Combo boxes are given the height of their drop-down list.
const ControlTemplate OptionsControls[] = {
    {ControlKind::Label, -1, "Level", 6, 9, 50, 10, StyleNone},
    // The level is one of the presets: a list, so that nothing typed is silently lost.
    {ControlKind::ComboList, IdLevel, nullptr, 60, 7, 94, 100, StyleNone},
    {ControlKind::Label, -1, "Pieceset", 6, 27, 50, 10, StyleNone},
    {ControlKind::ComboList, IdPieceSet, nullptr, 60, 25, 94, 48, StyleNone},
    {ControlKind::Label, -1, "Squarecolors", 6, 45, 52, 10, StyleNone},
    {ControlKind::ComboList, IdSquareColours, nullptr, 60, 43, 94, 64, StyleNone},
    {ControlKind::Label, -1, "Animation", 6, 63, 50, 10, StyleNone},
    {ControlKind::ComboList, IdAnimation, nullptr, 60, 61, 94, 56, StyleNone},
    {ControlKind::CheckBox, IdAutoAnswer, "Autoanswer", 6, 84, 88, 10, StyleNone},
    {ControlKind::CheckBox, IdHighlightLastMove, "Highlight last move", 6, 98, 88, 10, StyleNone},
    {ControlKind::CheckBox, IdShowMainLine, "Show mainline", 6, 112, 88, 10, StyleNone},
    {ControlKind::CheckBox, IdSoundEffects, "Sound effects", 6, 126, 88, 10, StyleNone},
    // The desktop board's options, in a second column.
    {ControlKind::CheckBox, IdShowLegalMoves, "Legal moves", 96, 84, 60, 10, StyleNone},
    {ControlKind::CheckBox, IdMarkSquares, "Mark squares", 96, 98, 60, 10, StyleNone},
    {ControlKind::CheckBox, IdCoordinates, "Coordinates", 96, 112, 60, 10, StyleNone},
    {ControlKind::CheckBox, IdMoveOnRelease, "Move on release", 6, 140, 88, 10, StyleNone},
    {ControlKind::CheckBox, IdLoadWhatCanBeRead, "Load what can be read", 6, 154, 148, 10,
     StyleNone},
    // Every kind of level, beyond the presets of the list.
    {ControlKind::Button, IdLevelButton, "Level...", 96, 138, 58, 14, StyleNone},
    // The page's tab: the sheet has one page and shows its title under it.
    {ControlKind::Label, -1, "Options", 6, 172, 148, 10, StyleCentre},
};

// One radio button per kind of level, each with its fields beside or below it.
const ControlTemplate LevelControls[] = {
    {ControlKind::RadioButton, IdLevelFixedDepth, "Fixed depth", 6, 6, 70, 10, StyleGroup},
    {ControlKind::Edit, IdLevelPlies, nullptr, 80, 5, 30, 12, StyleNone},
    {ControlKind::Label, -1, "plies", 114, 7, 40, 10, StyleNone},
    {ControlKind::RadioButton, IdLevelMoveTime, "Time per move", 6, 22, 70, 10, StyleNone},
    {ControlKind::Edit, IdLevelSeconds, nullptr, 80, 21, 30, 12, StyleNone},
    {ControlKind::Label, -1, "seconds", 114, 23, 40, 10, StyleNone},
    {ControlKind::RadioButton, IdLevelBlitz, "Blitz", 6, 38, 70, 10, StyleNone},
    {ControlKind::Edit, IdLevelBlitzMinutes, nullptr, 80, 37, 30, 12, StyleNone},
    {ControlKind::Label, -1, "minutes", 114, 39, 40, 10, StyleNone},
    {ControlKind::Label, -1, "increment", 20, 55, 56, 10, StyleNone},
    {ControlKind::Edit, IdLevelBlitzIncrement, nullptr, 80, 53, 30, 12, StyleNone},
    {ControlKind::Label, -1, "sec/move", 114, 55, 40, 10, StyleNone},
    {ControlKind::RadioButton, IdLevelTournament, "Tournament", 6, 72, 70, 10, StyleNone},
    {ControlKind::Label, -1, "moves", 46, 86, 30, 10, StyleNone},
    {ControlKind::Label, -1, "minutes", 90, 86, 40, 10, StyleNone},
    {ControlKind::Label, -1, "1st", 20, 100, 22, 10, StyleNone},
    {ControlKind::Edit, IdLevelMoves1, nullptr, 46, 98, 34, 12, StyleNone},
    {ControlKind::Edit, IdLevelTime1, nullptr, 90, 98, 40, 12, StyleNone},
    {ControlKind::Label, -1, "2nd", 20, 116, 22, 10, StyleNone},
    {ControlKind::Edit, IdLevelMoves2, nullptr, 46, 114, 34, 12, StyleNone},
    {ControlKind::Edit, IdLevelTime2, nullptr, 90, 114, 40, 12, StyleNone},
    {ControlKind::Label, -1, "3rd", 20, 132, 22, 10, StyleNone},
    {ControlKind::Edit, IdLevelMoves3, nullptr, 46, 130, 34, 12, StyleNone},
    {ControlKind::Edit, IdLevelTime3, nullptr, 90, 130, 40, 12, StyleNone},
    {ControlKind::Label, -1, "0 moves: the rest of the game; the 3rd period repeats.", 6, 148, 148,
     20, StyleNone},
    // A rating of the engine's measured table, offered when the engine plays them.
    {ControlKind::RadioButton, IdLevelRated, "Rated", 6, 172, 70, 10, StyleNone},
    {ControlKind::ComboList, IdLevelRating, nullptr, 80, 170, 50, 100, StyleNone},
    {ControlKind::Label, -1, "Elo", 134, 172, 20, 10, StyleNone},
};

// Each label sits two units below the top of its field so that the texts line up: "White:" is at 6
// and its box at 4, and the next pair is 15 units lower. The players are ComboEdit, so a name
// outside the list can be typed, while the result is a ComboList and can only be one of its
// entries. The extra tag list is sorted, so its order may differ from the order in which the tags
// were added; the dialog therefore looks a tag up by name and not by list index.
const ControlTemplate GameDetailsControls[] = {
    {ControlKind::Label, -1, "White:", 4, 6, 34, 10, StyleNone},
    {ControlKind::ComboEdit, IdWhite, nullptr, 40, 4, 114, 60, StyleNone},
    {ControlKind::Label, -1, "Black:", 4, 21, 34, 10, StyleNone},
    {ControlKind::ComboEdit, IdBlack, nullptr, 40, 19, 114, 60, StyleNone},
    {ControlKind::Label, -1, "Event:", 4, 36, 34, 10, StyleNone},
    {ControlKind::Edit, IdEvent, nullptr, 40, 34, 114, 12, StyleNone},
    {ControlKind::Label, -1, "Site:", 4, 51, 34, 10, StyleNone},
    {ControlKind::Edit, IdSite, nullptr, 40, 49, 114, 12, StyleNone},
    {ControlKind::Label, -1, "Date:", 4, 66, 34, 10, StyleNone},
    {ControlKind::Edit, IdDate, nullptr, 40, 64, 114, 12, StyleNone},
    {ControlKind::Label, -1, "Result:", 4, 81, 34, 10, StyleNone},
    {ControlKind::ComboList, IdResult, nullptr, 40, 79, 60, 44, StyleNone},
    {ControlKind::ComboList, IdExtraTagName, nullptr, 4, 100, 60, 76, StyleSorted},
    {ControlKind::Edit, IdExtraTagValue, nullptr, 68, 100, 86, 12, StyleNone},
    {ControlKind::Button, IdUndo, "Undo", 4, 118, 40, 14, StyleNone},
};

// The text ends at 2 + 132 = 134, two units above the frame that starts at 136. That frame has no
// caption and runs to 154, enclosing the three check boxes, which lie between 141 and 151. Moving
// the frame means moving the boxes too, since every rectangle is given relative to the dialog and
// not to the frame.
const ControlTemplate GameMovesControls[] = {
    {ControlKind::MultiLineText, IdMovesText, nullptr, 2, 2, 156, 132, StyleReadOnly},
    {ControlKind::GroupBox, -1, nullptr, 2, 136, 156, 18, StyleNone},
    {ControlKind::CheckBox, IdShowTags, "Info", 8, 141, 40, 10, StyleNone},
    {ControlKind::CheckBox, IdShowComments, "Comments", 52, 141, 52, 10, StyleNone},
    {ControlKind::CheckBox, IdShowVariations, "Lines", 110, 141, 44, 10, StyleNone},
};

// The board and its palette are painted by the dialog above the buttons' rows.
const ControlTemplate SetupBoardControls[] = {
    {ControlKind::Button, IdClear, "Clear", 118, 133, 23, 10, StyleNone},
    {ControlKind::Button, IdReset, "Reset", 118, 142, 23, 10, StyleNone},
    {ControlKind::Button, IdSetupUndo, "Undo", 118, 151, 23, 10, StyleNone},
};

// Each frame is listed before the controls inside it. The castling boxes are 16 units apart, from
// 44 to 92, so the last ends at 102, inside the frame that ends at 33 + 75 = 108. StyleGroup on
// "White to move" starts a set of radio buttons, which "Black to move" joins by having no
// StyleGroup of its own. The file list is filled from EnPassantEntries, where "None" has index 0,
// so files A to H have indexes 1 to 8.
const ControlTemplate SetupPositionControls[] = {
    {ControlKind::GroupBox, -1, "Enpassant", 12, 5, 113, 26, StyleNone},
    {ControlKind::Label, -1, "File", 22, 16, 19, 10, StyleNone},
    {ControlKind::ComboList, IdEnPassantFile, nullptr, 43, 14, 34, 88, StyleNone},
    {ControlKind::GroupBox, -1, "Castling", 12, 33, 113, 75, StyleNone},
    {ControlKind::CheckBox, IdWhiteShort, "White 0-0", 20, 44, 64, 10, StyleAutoCheck},
    {ControlKind::CheckBox, IdWhiteLong, "White 0-0-0", 20, 60, 64, 10, StyleAutoCheck},
    {ControlKind::CheckBox, IdBlackShort, "Black 0-0", 20, 76, 64, 10, StyleAutoCheck},
    {ControlKind::CheckBox, IdBlackLong, "Black 0-0-0", 20, 92, 64, 10, StyleAutoCheck},
    {ControlKind::GroupBox, -1, "Side to move", 12, 112, 113, 39, StyleNone},
    {ControlKind::RadioButton, IdWhiteToMove, "White to move", 20, 123, 64, 10, StyleGroup},
    {ControlKind::RadioButton, IdBlackToMove, "Black to move", 20, 136, 64, 10, StyleNone},
};

}  // namespace

// The page is as wide as the handheld's screen (160 units), where the sheet was shown.
const DialogTemplate OptionsTemplate = {
    "Pawnwise light", 160, 186, OptionsControls, CountOf(OptionsControls), FullScreenDone};
// The last row of text ends at 172 + 10 = 182, which fits the height of 188. The rating list's
// rectangle reaches 170 + 100 = 270, but that is the height of its open list and does not count
// towards the page.
const DialogTemplate LevelTemplate = {
    "Level", 160, 188, LevelControls, CountOf(LevelControls), FullScreenDone};
// A const object at namespace scope is local to its file by default. The extern declaration in the
// included header is what lets the dialogs link to this template and the others here.
const DialogTemplate GameDetailsTemplate = {
    "Game details", 140, 141, GameDetailsControls, CountOf(GameDetailsControls), FullScreenDone};
// CountOf gives 5 here: the text, the frame and the three check boxes.
const DialogTemplate GameMovesTemplate = {
    "Moves", 140, 141, GameMovesControls, CountOf(GameMovesControls), FullScreenDone};
// Shares its title with SetupPositionTemplate, so the title does not tell the two dialogs apart.
// Their ids come from one enum and must stay distinct across both tables. Its Undo button needs
// the name IdSetupUndo because the enums are unscoped and IdUndo already belongs to the game
// details.
const DialogTemplate SetupBoardTemplate = {
    "Setup board", 160, 170, SetupBoardControls, CountOf(SetupBoardControls), FullScreenDone};
// The lowest frame ends at 112 + 39 = 151 and the widest at 12 + 113 = 125, so both fit the page
// of 160 by 159.
const DialogTemplate SetupPositionTemplate = {
    "Setup board", 160, 159, SetupPositionControls, CountOf(SetupPositionControls), FullScreenDone};
