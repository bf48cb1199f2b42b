#pragma once

#include <cstdint>
#include <memory>

#include "platform/ui/Bitmap.h"
#include "platform/ui/WindowBase.h"

class CWindow;

// The procedure that receives every message of a main window. Messages it does not handle go
// to DefaultWindowProcedure.
using WindowProcedure = std::intptr_t (*)(CWindow& window, const Message& message);

// Menus, toolbar and accelerators are built from tables that the application passes. The
// tables are read during the call; nothing keeps pointers into them.
struct MenuItem {
    int command;       // 0 makes a separator
    const char* text;  // UTF-8, shown as plain text
};
struct MenuDefinition {
    const char* title;
    const MenuItem* items;
    int count;
};
struct ToolbarButton {
    int command;
    bool checkButton;           // toggles its checked state when pressed
    const char* tip = nullptr;  // the tooltip (UTF-8); the key of the command is added to it
};
// Keys of accelerators: letters and digits are their upper-case ASCII codes; the others are
// these values.
enum AcceleratorKey : int {
    KeyLeft = 0x1001,
    KeyRight,
    KeyUp,
    KeyDown,
    KeyEnter,  // Return and the keypad's Enter
    KeyEscape,
    KeyDelete,
    KeyF1,
    KeyHome,
    KeyEnd,
    KeyPageUp,
    KeyPageDown,
};
enum AcceleratorModifier : unsigned {
    ModifierNone = 0,
    ModifierControl = 1,
    ModifierShift = 2,
    ModifierAlt = 4,
};
struct Accelerator {
    unsigned modifiers;
    int key;
    int command;
};

// Where a main window stands on the screen, in screen pixels: its size and place when it is
// not maximised, and whether it is.
struct WindowPlacement {
    Rect frame;
    bool maximised = false;
};

// The command id of the moves pane: a click into its text sends Command (MovesPaneId,
// NotifyFocus) with value = the byte offset of the click in the text last set.
inline constexpr int MovesPaneId = 0x7F01;
// The pane is shown when the window has at least this many client units (times the scale)
// to spare beside the client area.
inline constexpr int MovesPaneMinimumUnits = 100;

// The main window: a framebuffer client area (see CWindowBase), shown scaled, with a menu bar
// and a toolbar above it. The window resizes freely: the client area keeps its shape and is
// scaled to fit by any factor (never below 1); room to spare at its right holds the moves
// pane. Stylus points reach the procedure in client units. The application owns the object;
// Destroy takes the window off the screen while the object stays valid (calls on a destroyed
// window do nothing).
class CWindow : public CWindowBase {
  public:
    // Makes the window with a client area of the size (handheld pixels) and delivers the
    // Create message before it returns. The window is not shown yet. Null when the size is
    // not positive or the platform was not started (CPlatformApplication). A procedure that
    // destroys the window while handling Create gets it back destroyed (IsDestroyed).
    static std::unique_ptr<CWindow> Create(const char* title, int clientWidth, int clientHeight,
                                           WindowProcedure procedure, void* userData);
    ~CWindow() override;

    void Show();
    // Raises the window above the others and gives it the keyboard.
    void BringToFront();
    void SetTitle(const char* title);
    // Changes the client size; the framebuffer keeps what fits and is white elsewhere.
    void SetClientSize(int width, int height);

    // The start size: the client area shown at the scale, the window made smaller where it
    // would not fit on the screen's available area. Before Show.
    void SetStartScale(double scale);
    // The place and size to come back to; clamped to the available area of the screen it
    // lies on (the primary one when it lies on none), and never smaller than the client area
    // at scale 1. Before Show.
    void SetPlacement(const WindowPlacement& placement);
    WindowPlacement Placement() const;
    // The scale the client area is shown at now (screen pixels per client unit).
    double ShownScale() const;
    // The largest scale at which the client area and the window's bars fit on the available
    // area of the primary screen (at least 1).
    static double ScaleThatFits(int clientWidth, int clientHeight);

    // The frame of the main window that was shown last and is still on the screen, in screen
    // pixels; false when there is none. For helpers that open beside it.
    static bool ShownFrame(Rect& frame);

    // The moves pane's text (UTF-8, CR LF line ends allowed) with the bytes start .. end
    // selected and scrolled into view.
    void SetPaneText(const char* text, int selectStart, int selectEnd);
    void SetPaneFontPixels(int clientPixels);
    bool IsPaneShown() const;

    // The menu bar: one drop-down menu per definition. Choosing an item sends Command (item's
    // command, NotifyClicked). False when there is nothing to build.
    bool CreateMenuBar(const MenuDefinition* menus, int count);
    // The toolbar: button i shows cell i (cellWidth × cellHeight, left to right) of the strip,
    // with TransparentColour showing the bar; pressing it sends Command (command,
    // NotifyClicked). All buttons start enabled. The strip is copied. The images follow the
    // window's scale: a strip prepared from a picture (CBitmap::LoadPicture) is drawn afresh
    // at the screen's pixel size, any other one enlarged. The toolbar keeps the scale the
    // window was made at, except where the window is too small for the client area at that
    // scale: there the toolbar and the client area share one scale, the smallest window
    // holding both at scale 1.
    bool CreateToolbar(const CBitmap& strip, int cellWidth, int cellHeight,
                       const ToolbarButton* buttons, int count);
    void EnableButton(int command, bool enabled);
    void CheckButton(int command, bool checked);
    bool IsButtonEnabled(int command) const;
    bool IsButtonChecked(int command) const;
    // Replaces the accelerator table; a key sends Command (command, NotifyAccelerator) while
    // the window is active and no modal dialog is open.
    bool SetAccelerators(const Accelerator* table, int count);

    // Files dropped on the window whose names end in the extension (".pgn", any case) go to
    // the handler one by one, as UTF-8 paths; others are refused. Null stops taking drops.
    using FileDropHandler = void (*)(CWindow& window, const char* path);
    void AcceptFileDrops(const char* extension, FileDropHandler handler);

    // Sends Destroy to the procedure and closes the window. Only the first call counts.
    void Destroy();
    bool IsDestroyed() const { return destroyed; }

  protected:
    std::intptr_t Dispatch(const Message& message) override;
    void ScaleChanged() override;

  private:
    CWindow();
    void UpdateToolbarImages();
    // The toolbar's scale for the room (in screen pixels) under the menu bar.
    void FitToolbarToRoom(int width, int height);
    WindowProcedure procedure = nullptr;
    bool destroyed = false;
    struct Frame;
    Frame* frame = nullptr;
};

// The handling of messages a window procedure leaves alone: Close destroys the window,
// everything else returns 0.
std::intptr_t DefaultWindowProcedure(CWindow& window, const Message& message);
