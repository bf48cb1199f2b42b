// Shows a window drawn through the platform API: a checkered board with transparent pieces,
// a text panel and a polygon. For looking at the zoomed framebuffer on a real display
// (platform_demo [zoom] [screenshot.png|-] [toolbar.png]: with a file name it saves the
// framebuffer and ends; with a toolbar strip its first button opens a sample dialog).
#include <cstdlib>

#include "platform/Thread.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Window.h"

namespace {

// Filled in main before the window is shown, since Procedure copies from it at each paint. It is
// global because the window is created with null as its user data.
CBitmap piece;

std::intptr_t Procedure(CWindow& window, const Message& message) {
    if (message.kind == MessageKind::Paint) {
        CDeviceContext& dc = *message.context;
        // Eight squares of 30 units make 240, so the board fills the window's width and ends where
        // the text panel begins. Squares with an even sum of row and column are the light ones,
        // the top left one among them.
        for (int row = 0; row < 8; ++row)
            for (int column = 0; column < 8; ++column)
                dc.FillRect(Rect{column * 30, row * 30, column * 30 + 30, row * 30 + 30},
                            (row + column) % 2 == 0 ? Rgb(240, 217, 181) : Rgb(181, 136, 99));
        for (int column = 0; column < 8; ++column) {
            // The pieces stand on the second row from the top (y = 30) and the second from the
            // bottom (y = 180). Pixels of the key colour are left out, so the squares show around
            // them.
            dc.CopyTransparent(column * 30, 30, 30, 30, piece, 0, 0);
            dc.CopyTransparent(column * 30, 180, 30, 30, piece, 0, 0);
        }
        dc.SelectPen(Pen{Black, 1});
        dc.SelectBrush(Brush{Rgb(250, 250, 80)});
        // An arrow pointing up: the shaft runs from y = 160 to 110 between x = 100 and 110, and
        // the head widens to 90 and 120 before it meets at (105, 95).
        const Point arrow[] = {{100, 160}, {110, 160}, {110, 110}, {120, 110},
                               {105, 95},  {90, 110},  {100, 110}};
        dc.Polygon(arrow, 7);
        // Pen and brush are both white, so the panel has no visible border. Its 28 units hold two
        // text lines of 14; the first line's two texts share one rectangle, aligned left and
        // right.
        dc.SelectBrush(Brush{White});
        dc.SelectPen(Pen{White, 1});
        dc.Rectangle(Rect{0, 240, 240, 268});
        dc.DrawText("Last move 1. e4", Rect{2, 240, 238, 254}, TextLeft | TextSingleLine);
        dc.DrawText("05:00 05:00", Rect{2, 240, 238, 254}, TextRight | TextSingleLine);
        dc.DrawText("Ada Lovelace - Pawnwise light, *", Rect{2, 254, 238, 268}, TextSingleLine);
        return 0;
    }
    if (message.kind == MessageKind::Command && message.id == 40044) {
        // The count of 6 in the template below must follow this array. The ids 1029 and 370 are
        // used again when the dialog is initialised.
        static const ControlTemplate controls[] = {
            {ControlKind::GroupBox, -1, "Castling", 12, 33, 113, 45, StyleNone},
            {ControlKind::CheckBox, 1021, "White 0-0", 20, 44, 64, 10, StyleAutoCheck},
            {ControlKind::CheckBox, 1022, "White 0-0-0", 20, 60, 64, 10, StyleAutoCheck},
            {ControlKind::Label, -1, "File", 22, 86, 19, 10, StyleNone},
            {ControlKind::ComboList, 1029, nullptr, 43, 84, 34, 88, StyleNone},
            {ControlKind::MultiLineText, 370, "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6", 12, 102, 113, 30,
             StyleReadOnly},
        };
        static const DialogTemplate sample = {
            "Setup board", 160, 159, controls, 6, DialogFullScreen | DialogDoneButton};
        RunDialog(
            &window, sample,
            [](CDialog& dialog, const Message& m) -> std::intptr_t {
                // The list gets its entries here because the template carries none. Counted from
                // 0, characters 6 and 7 of the moves text are "e5".
                if (m.kind == MessageKind::InitDialog) {
                    for (const char* file : {"None", "A", "B", "C"}) dialog.ComboAdd(1029, file);
                    dialog.ComboSelect(1029, 0);
                    dialog.SetSelection(370, 6, 8);
                }
                if (m.kind == MessageKind::Paint)
                    m.context->FillRect(Rect{16, 230, 160, 254}, Rgb(181, 136, 99));
                // Either button closes the dialog, with its own command id as the result.
                if (m.kind == MessageKind::Command && (m.id == CommandOk || m.id == CommandCancel))
                    dialog.EndDialog(m.id);
                return 0;
            },
            nullptr);
        return 0;
    }
    if (message.kind == MessageKind::Command && message.id == 40001) {
        // Closing rectangles drawn outside painting, with sleeps between them.
        CDeviceContext dc = window.DeviceContext();
        Rect client = window.ClientRect();
        int a = client.Width() / 40, b = client.Height() / 40;
        // The rectangles grow from the middle outwards. For a client area of 240 × 268 both a and
        // b are 6: n = 19 gives 114 to 126 across and 114 to 154 down, and n = 0 gives the whole
        // area.
        for (int n = 19; n >= 0; --n) {
            dc.Rectangle(Rect{n * a, n * b, client.right - n * a, client.bottom - n * b});
            SleepMilliseconds(50);
        }
        window.Destroy();
        return 0;
    }
    // There is no return here, so the default procedure still gets the Destroy message.
    if (message.kind == MessageKind::Destroy) PostQuit(0);
    return DefaultWindowProcedure(window, message);
}

}  // namespace

int main(int argc, char** argv) {
    CPlatformApplication application(argc, argv);
    if (argc > 1) SetZoom(std::atoi(argv[1]));
    // A round piece of 30 × 30 on the key colour.
    piece.Create(30, 30, TransparentColour);
    CDeviceContext pieceDc(piece);
    pieceDc.SelectBrush(Brush{Rgb(20, 20, 20)});
    // The five corners lie inside the 30 × 30 bitmap; what is outside the shape keeps the key
    // colour.
    const Point shape[] = {{15, 4}, {24, 12}, {22, 26}, {8, 26}, {6, 12}};
    pieceDc.Polygon(shape, 5);
    auto window = CWindow::Create("Pawnwise light", 240, 268, &Procedure, nullptr);
    if (window == nullptr) return 1;
    const MenuItem file[] = {{40001, "Exit"}};
    const MenuDefinition menus[] = {{"File", file, 1}};
    window->CreateMenuBar(menus, 1);
    // Ctrl+Q sends the same id as the Exit menu item, so both end in one branch of Procedure.
    const Accelerator keys[] = {{ModifierControl, 'Q', 40001}};
    window->SetAccelerators(keys, 1);
    CBitmap strip;
    // argc is tested first, so argv[3] is read only if it was given. A strip that fails to load
    // leaves the window without a toolbar.
    if (argc > 3 && strip.LoadFile(argv[3])) {
        const ToolbarButton buttons[] = {{40044, false}, {40020, false}, {40045, false},
                                         {40016, false}, {40041, false}, {40014, true},
                                         {40012, false}, {40006, false}};
        window->CreateToolbar(strip, 16, 16, buttons, 8);
        window->EnableButton(40045, false);
    }
    window->Show();
    window->Invalidate(nullptr, false);
    // Paints at once, so that the framebuffer already holds the picture when it is copied below,
    // before any message loop runs.
    window->UpdateNow();
    // A second argument starting with "-" keeps the place for the toolbar strip without saving
    // anything, and the program goes on to its message loop.
    if (argc > 2 && argv[2][0] != '-') {
        CBitmap copy;
        copy.Create(240, 268);
        CDeviceContext copyDc(copy);
        copyDc.Copy(0, 0, 240, 268, window->DeviceContext(), 0, 0);
        return copy.SavePng(argv[2]) ? 0 : 1;
    }
    return application.Run();
}
