// The Game moves dialog: the whole game as PGN text with the current move selected; a tap
// selects the move under it, and the selected move becomes the current one on closing.

#include "controller/AppState.h"
#include "controller/GameLifecycle.h"
#include "dialogs/Commands.h"
#include "dialogs/DialogResources.h"
#include "dialogs/DialogSupport.h"
#include "dialogs/DialogText.h"
#include "dialogs/MovesText.h"
#include "game/Game.h"
#include "platform/ui/WindowBase.h"
#include "settings/ProgramOptions.h"

namespace {

constexpr int SnapTimer = 101;
constexpr int SnapMilliseconds = 200;

// Scrolling that brings the selection near the top: a page, and where the line should stand.
constexpr int PageLines = 15;
constexpr int LinesAbove = 7;
constexpr int LinesBelow = 13;

struct CCheckBoxValue {
    int id;
    const char* value;
};
const CCheckBoxValue CheckBoxValues[] = {
    {IdShowTags, GameTagsValue},
    {IdShowComments, GameCommentsValue},
    {IdShowVariations, GameVariationsValue},
};

// Selects a node's move without the blank in front of it.
void SelectNode(CDialog& dialog, const CGameNode& node) {
    int start = 0, end = 0;
    MoveSpan(node, start, end);
    dialog.SetSelection(IdMovesText, start, end);
}

void ScrollSelectionNearTop(CDialog& dialog) {
    int start = 0, end = 0;
    dialog.GetSelection(IdMovesText, start, end);
    dialog.ScrollLines(IdMovesText, -dialog.FirstVisibleLine(IdMovesText));
    int n = dialog.LineFromOffset(IdMovesText, start);
    int m = dialog.LineCount(IdMovesText);
    while (n - PageLines > LinesAbove && m - PageLines > LinesBelow) {
        dialog.ScrollLines(IdMovesText, PageLines);
        n -= PageLines;
        m -= PageLines;
    }
    while (n > LinesAbove && m > LinesBelow) {
        dialog.ScrollLines(IdMovesText, 1);
        --n;
        --m;
    }
}

void FillText(CDialog& dialog) {
    if (!AppState().game) return;
    CMovesTextOptions options;
    options.tags = dialog.IsChecked(IdShowTags);
    options.comments = dialog.IsChecked(IdShowComments);
    options.variations = dialog.IsChecked(IdShowVariations);
    const CMovesText moves = MakeMovesText(options);
    dialog.SetText(IdMovesText, moves.text.c_str());
    if (AppState().cursor.CurrentNode() != nullptr)
        dialog.SetSelection(IdMovesText, moves.selectStart, moves.selectEnd);
    ScrollSelectionNearTop(dialog);
}

// The box knows its lines on the screen only once the dialog shows: the first scroll waits
// for that.
constexpr int ScrollWhenShown = 1;

CGameNode* NodeAt(std::uint32_t offset) {
    return MoveAtTextOffset(offset);
}

void ToggleView(CDialog& dialog, const CCheckBoxValue& box) {
    const bool checked = ToggleCheckBox(dialog, box.id);
    AppState().settings->SetInt(box.value, checked ? 1 : 0);
    FillText(dialog);
}

// A tap puts the caret into the text: the move whose span holds the offset two characters
// further on is selected.
void SelectTappedMove(CDialog& dialog) {
    const int caret = dialog.CaretOffset(IdMovesText);
    if (CGameNode* node = NodeAt(static_cast<std::uint32_t>(caret) + 2)) SelectNode(dialog, *node);
}

// A selection dragged with the stylus snaps to the move under its end.
void SnapSelection(CDialog& dialog) {
    int start = 0, end = 0;
    dialog.GetSelection(IdMovesText, start, end);
    if (start == 0 && end == 0) return;
    if (CGameNode* node = NodeAt(static_cast<std::uint32_t>(end))) SelectNode(dialog, *node);
}

void Close(CDialog& dialog, int code) {
    dialog.KillTimer(SnapTimer);
    int start = 0, end = 0;
    dialog.GetSelection(IdMovesText, start, end);
    // An empty selection at the very start names no move (only moves that were not
    // written have the span 0 .. 0).
    if (start != 0 || end != 0) {
        const std::uint32_t middle =
            (static_cast<std::uint32_t>(start) + static_cast<std::uint32_t>(end)) >> 1;
        CGameNode* node = NodeAt(middle);
        if (node != nullptr && node != AppState().cursor.CurrentNode()) {
            GoToNode(node);
            if (CWindowBase* owner = static_cast<CWindowBase*>(dialog.UserData()))
                owner->Invalidate(nullptr, false);
        }
    }
    dialog.EndDialog(code);
}

std::intptr_t GameMovesProcedure(CDialog& dialog, const Message& message) {
    switch (message.kind) {
        case MessageKind::InitDialog:
            for (const CCheckBoxValue& box : CheckBoxValues) {
                std::int32_t value = 0;
                const bool read = AppState().settings->GetInt(box.value, value);
                dialog.SetChecked(box.id, read && value != 0);
            }
            FillText(dialog);
            dialog.SetTimer(SnapTimer, SnapMilliseconds);
            dialog.Post(ScrollWhenShown, 0);
            return 1;
        case MessageKind::Posted:
            if (message.id == ScrollWhenShown) ScrollSelectionNearTop(dialog);
            return 1;
        case MessageKind::Timer:
            if (message.id == SnapTimer) SnapSelection(dialog);
            return 1;
        case MessageKind::Help:
            ShowDialogHelp(GameMovesHelpAnchor);
            return 1;
        case MessageKind::Command:
            for (const CCheckBoxValue& box : CheckBoxValues) {
                if (message.id == box.id) {
                    ToggleView(dialog, box);
                    return 1;
                }
            }
            if (message.id == IdMovesText && message.notification == NotifyFocus) {
                SelectTappedMove(dialog);
                return 1;
            }
            if (message.id == CommandOk || message.id == CommandCancel) {
                // Cancel acts like Done.
                Close(dialog, message.id);
                return 1;
            }
            return 0;
        default:
            return 0;
    }
}

}  // namespace

std::intptr_t GameMovesCommand(CWindowBase& window) {
    RunProgramDialog(&window, GameMovesTemplate, GameMovesProcedure, &window);
    return 0;
}
