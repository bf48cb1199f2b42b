// The Options sheet: the level and the program options in one page, applied when it closes.

#include <cstdio>
#include <cstring>

#include "board/BoardView.h"
#include "controller/AppState.h"
#include "dialogs/Commands.h"
#include "dialogs/DialogResources.h"
#include "dialogs/DialogSupport.h"
#include "dialogs/DialogText.h"
#include "engine/Level.h"
#include "engine/RatedLevels.h"
#include "settings/ProgramOptions.h"

namespace {

// The desktop board's check boxes and the options behind them.
struct CBoardCheckBox {
    int id;
    bool CProgramOptions::*field;
};
constexpr CBoardCheckBox BoardCheckBoxes[] = {
    {IdShowLegalMoves, &CProgramOptions::showLegalMoves},
    {IdMarkSquares, &CProgramOptions::markSquares},
    {IdCoordinates, &CProgramOptions::showCoordinates},
    {IdMoveOnRelease, &CProgramOptions::moveOnRelease},
    {IdLoadWhatCanBeRead, &CProgramOptions::loadWhatCanBeRead},
};

// The level list holds the presets, then the rated levels when the engine plays them.
// The entry of the level, or -1 when the level is none of them (a blitz or tournament
// level, a fixed level of its own).
int LevelEntry(const CLevel& level) {
    if (level.mode == CLevel::Fixed) return FindLevelPreset(level);
    if (level.mode != CLevel::Rated || !AppState().ratedLevels) return -1;
    const int rated = FindRatedLevel(level.ratedElo);
    return rated < 0 ? -1 : LevelPresetCount + rated;
}

// The chosen entry becomes the level; no entry leaves it as it is.
void SetLevelFromEntry(CLevel& level, int entry) {
    if (entry >= 0 && entry < LevelPresetCount) {
        level.SetFixed(LevelPresets[entry].plies, LevelPresets[entry].seconds);
    } else if (entry >= LevelPresetCount && AppState().ratedLevels) {
        level.SetRated(RatedLevelElo(entry - LevelPresetCount));
    }
}

void FillLevelList(CDialog& dialog) {
    for (const CLevelPreset& preset : LevelPresets) dialog.ComboAdd(IdLevel, preset.name);
    if (!AppState().ratedLevels) return;
    for (int i = 0; i < RatedLevelCount(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, RatedLevelNameFormat, static_cast<int>(RatedLevelElo(i)));
        dialog.ComboAdd(IdLevel, name);
    }
}

void SelectLevelPreset(CDialog& dialog) {
    dialog.ComboSelect(IdLevel, LevelEntry(AppState().level));
}

// The Level button: the chosen preset first becomes the level, so that the dialog starts
// from what the page shows; afterwards the list shows the preset of the new level, if any.
// The window the sheet was opened over: the level dialog opens over it too, as a dialog of
// the program's own size.
CWindowBase* sheetOwner = nullptr;

void OpenLevelDialog(CDialog& dialog) {
    CAppState& app = AppState();
    SetLevelFromEntry(app.level, dialog.ComboSelection(IdLevel));
    CWindowBase& owner = sheetOwner != nullptr ? *sheetOwner : static_cast<CWindowBase&>(dialog);
    if (RunLevelDialog(owner, app.level)) app.level.SaveLevel(*app.settings);
    SelectLevelPreset(dialog);
}

const char* AnimationName(int speed) {
    for (const CAnimationEntry& entry : AnimationEntries)
        if (entry.speed == speed) return entry.name;
    return nullptr;
}

const char* SquareColourName(int bitmapId) {
    for (const CSquareColour& colour : SquareColours)
        if (colour.bitmapId == bitmapId) return colour.name;
    return nullptr;
}

const char* PieceSetName(int smallBitmapId, int largeBitmapId) {
    for (const CPieceSet& set : PieceSets)
        if (set.smallBitmapId == smallBitmapId && set.largeBitmapId == largeBitmapId)
            return set.name;
    return nullptr;
}

// Chooses the entry that begins with name; a value without a name chooses nothing.
void SelectByName(CDialog& dialog, int id, const char* name) {
    if (name != nullptr) SetDialogText(dialog, id, name, true);
}

void InitPage(CDialog& dialog) {
    CAppState& app = AppState();
    FillLevelList(dialog);
    SelectLevelPreset(dialog);
    dialog.SetChecked(IdAutoAnswer, app.options.autoAnswer);
    dialog.SetChecked(IdHighlightLastMove, app.options.highlightLastMove);

    for (const CAnimationEntry& entry : AnimationEntries) dialog.ComboAdd(IdAnimation, entry.name);
    for (const char* name : SquareColourEntries) dialog.ComboAdd(IdSquareColours, name);
    for (const CPieceSet& set : PieceSets) dialog.ComboAdd(IdPieceSet, set.name);
    SelectByName(dialog, IdAnimation, AnimationName(app.options.animationSpeed));
    SelectByName(dialog, IdSquareColours, SquareColourName(app.options.squareBitmapId));
    SelectByName(dialog, IdPieceSet,
                 PieceSetName(app.options.smallPieceBitmapId, app.options.largePieceBitmapId));

    dialog.SetChecked(IdShowMainLine, app.options.showMainLine);
    dialog.SetChecked(IdSoundEffects, app.options.soundEffects);
    for (const CBoardCheckBox& box : BoardCheckBoxes)
        dialog.SetChecked(box.id, app.options.*box.field);
}

// Closing the sheet applies the page, whichever way it is closed; texts that match no
// entry leave their option as it was.
void ApplyPage(const CDialog& dialog) {
    CAppState& app = AppState();
    SetLevelFromEntry(app.level, dialog.ComboSelection(IdLevel));
    app.options.autoAnswer = dialog.IsChecked(IdAutoAnswer);
    app.options.highlightLastMove = dialog.IsChecked(IdHighlightLastMove);

    const CByteString animation = GetDialogText(dialog, IdAnimation);
    for (const CAnimationEntry& entry : AnimationEntries)
        if (animation == entry.name) app.options.animationSpeed = entry.speed;

    app.options.showMainLine = dialog.IsChecked(IdShowMainLine);
    app.options.soundEffects = dialog.IsChecked(IdSoundEffects);
    for (const CBoardCheckBox& box : BoardCheckBoxes)
        app.options.*box.field = dialog.IsChecked(box.id);

    const CByteString colour = GetDialogText(dialog, IdSquareColours);
    for (const CSquareColour& entry : SquareColours)
        if (colour == entry.name) app.options.squareBitmapId = entry.bitmapId;

    const CByteString pieces = GetDialogText(dialog, IdPieceSet);
    for (const CPieceSet& set : PieceSets) {
        if (pieces == set.name) {
            app.options.smallPieceBitmapId = set.smallBitmapId;
            app.options.largePieceBitmapId = set.largeBitmapId;
        }
    }
}

std::intptr_t OptionsProcedure(CDialog& dialog, const Message& message) {
    switch (message.kind) {
        case MessageKind::InitDialog:
            InitPage(dialog);
            return 1;
        case MessageKind::Help:
            ShowDialogHelp(OptionsHelpAnchor);
            return 1;
        case MessageKind::Command:
            switch (message.id) {
                case IdAutoAnswer:
                case IdHighlightLastMove:
                case IdShowMainLine:
                case IdSoundEffects:
                case IdShowLegalMoves:
                case IdMarkSquares:
                case IdCoordinates:
                case IdMoveOnRelease:
                case IdLoadWhatCanBeRead:
                    ToggleCheckBox(dialog, message.id);
                    return 1;
                case IdLevelButton:
                    OpenLevelDialog(dialog);
                    return 1;
                case CommandOk:
                case CommandCancel:
                    ApplyPage(dialog);
                    dialog.EndDialog(message.id);
                    return 1;
                default:
                    return 0;
            }
        default:
            return 0;
    }
}

}  // namespace

std::intptr_t OptionsCommand(CWindowBase& window) {
    CAppState& app = AppState();
    const std::int32_t squares = app.options.squareBitmapId;
    const std::int32_t smallPieces = app.options.smallPieceBitmapId;
    const std::int32_t largePieces = app.options.largePieceBitmapId;
    const CProgramOptions before = app.options;
    const CLevel levelBefore = app.level;

    // A search goes on meanwhile; its move waits for the sheet to close.
    sheetOwner = &window;
    RunProgramDialog(&window, OptionsTemplate, OptionsProcedure, nullptr);
    sheetOwner = nullptr;

    const bool squaresChanged = app.options.squareBitmapId != squares;
    const bool piecesChanged = app.options.smallPieceBitmapId != smallPieces ||
                               app.options.largePieceBitmapId != largePieces;
    if (squaresChanged || piecesChanged) {
        if (CBoardView* view = DialogServices().boardView) view->LoadBitmaps();
        window.Invalidate(nullptr, true);
    }
    if (!app.options.showMainLine) window.Invalidate(app.panelRect, true);
    // The marks and coordinates of the board, and the level the panel may show.
    bool boardChanged = false;
    for (const CBoardCheckBox& box : BoardCheckBoxes)
        boardChanged |= app.options.*box.field != before.*box.field;
    if (boardChanged) window.Invalidate(nullptr, false);
    if (std::memcmp(&levelBefore, &app.level, sizeof levelBefore) != 0)
        window.Invalidate(app.panelRect, false);
    return 0;
}
