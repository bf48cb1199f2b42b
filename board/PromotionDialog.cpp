/*
 * Runs a modal dialog with a row of four pieces and returns the one chosen. Painting and hit
 * testing share the same row origin and the same cell-to-piece mapping, so a tap selects what is
 * drawn under it. The dialog procedure keeps no state of its own: the choice travels back in a
 * PromotionRun on the caller's stack.
 */
#include "board/PromotionDialog.h"

#include "board/BoardBitmaps.h"
#include "board/BoardGeometry.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Services.h"
#include "rules/Position.h"

namespace {

constexpr int CellSize = 30;
constexpr int RowWidth = 4 * CellSize;

std::uint8_t QueenOf(std::uint8_t sideToMove) {
    return sideToMove == 1 ? BlackQueen : WhiteQueen;
}

// Lives in RunPromotionDialog and reaches the procedure as the dialog's user data, so it must
// outlast the modal run. The folder and viewer pointers are borrowed.
struct PromotionRun {
    std::uint8_t sideToMove = 0;
    std::uint8_t piece = WhiteQueen;
    CBitmap strip;
    const char* bitmapFolder = nullptr;
    const char* helpViewer = nullptr;
};

std::intptr_t PromotionProcedure(CDialog& dialog, const Message& message) {
    auto* run = static_cast<PromotionRun*>(dialog.UserData());
    switch (message.kind) {
        case MessageKind::InitDialog:
            return 1;
        case MessageKind::Paint:
            // The pieces at the dialog's own scale.
            if (run->strip.Scale() != message.context->Scale())
                LoadBoardBitmap(run->strip, run->bitmapFolder, PromotionPiecesBitmapId,
                                message.context->Scale());
            PaintPromotionPieces(*message.context, dialog.ClientRect(), run->strip,
                                 run->sideToMove);
            return 0;
        case MessageKind::StylusUp: {
            std::uint8_t piece = PromotionPieceAt(message.point.x, message.point.y,
                                                  dialog.ClientRect(), run->sideToMove);
            // A tap outside the row leaves the dialog open.
            if (piece == Empty) return 0;
            run->piece = piece;
            dialog.EndDialog(1);
            return 0;
        }
        case MessageKind::Command:
            if (message.id == CommandOk || message.id == CommandCancel) {
                // Cancelling is no way out of promoting: both commands store a queen.
                run->piece = QueenOf(run->sideToMove);
                dialog.EndDialog(message.id);
            }
            return 0;
        case MessageKind::Help:
            if (run->helpViewer != nullptr) {
                const char* arguments[] = {"PawnwiseZorav.htm#Promotion"};
                StartProcess(run->helpViewer, arguments, 1);
            }
            return 0;
        default:
            return 0;
    }
}

const ControlTemplate PromotionControls[] = {
    {ControlKind::Label, -1, "Select piece to promote", 1, 8, 95, 8, StyleCentre},
};

const DialogTemplate PromotionTemplate = {
    "Promotion", 100, 50, PromotionControls, 1, DialogDoneButton | DialogHelpButton,
};

}  // namespace

Point PromotionRowOrigin(const Rect& client) {
    return Point{(client.Width() - RowWidth) / 2, client.top + 40};
}

std::uint8_t PromotionPieceAt(int x, int y, const Rect& client, std::uint8_t sideToMove) {
    Point origin = PromotionRowOrigin(client);
    // The right edge is let through here, but x = origin.x + 120 gives column 4, which the switch
    // turns into Empty.
    if (x < origin.x || y < origin.y || x > origin.x + RowWidth || y > origin.y + CellSize)
        return Empty;
    int column = (x - origin.x) / CellSize;
    int queen = QueenOf(sideToMove);
    // The subtractions depend on the numbering of the piece codes, with the same spacing below the
    // queen for both colours. In a client 160 wide the row starts at x = 20, so a tap at x = 55 is
    // in column 35 / 30 = 1 and gives queen - 2.
    switch (column) {
        case 0:
            return static_cast<std::uint8_t>(queen);
        case 1:
            return static_cast<std::uint8_t>(queen - 2);
        case 2:
            return static_cast<std::uint8_t>(queen - 4);
        case 3:
            return static_cast<std::uint8_t>(queen - 3);
        default:
            return Empty;
    }
}

void PaintPromotionPieces(CDeviceContext& dc, const Rect& client, const CBitmap& strip,
                          std::uint8_t sideToMove) {
    Point origin = PromotionRowOrigin(client);
    for (int cell = 0; cell < 4; ++cell) {
        // Asks the hit test for the piece at each cell's top left corner, so the order of pieces
        // is defined in one place.
        std::uint8_t piece =
            PromotionPieceAt(origin.x + cell * CellSize, origin.y, client, sideToMove);
        int index = PieceStripIndex(piece);
        if (index < 0) continue;
        dc.CopyTransparent(origin.x + cell * CellSize, origin.y, CellSize, CellSize, strip,
                           index * CellSize, 0);
    }
}

std::uint8_t RunPromotionDialog(CWindowBase* owner, std::uint8_t sideToMove,
                                const char* bitmapFolder, const char* helpViewer) {
    PromotionRun run;
    run.sideToMove = sideToMove;
    // Set before the dialog runs, so a queen is returned even if it ends without a tap or command.
    // The result of RunDialog is not needed.
    run.piece = QueenOf(sideToMove);
    run.helpViewer = helpViewer;
    run.bitmapFolder = bitmapFolder;
    LoadBoardBitmap(run.strip, bitmapFolder, PromotionPiecesBitmapId);
    RunDialog(owner, PromotionTemplate, PromotionProcedure, &run);
    return run.piece;
}
