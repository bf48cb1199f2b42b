#pragma once

#include <cstdint>

#include "platform/ui/Geometry.h"

class CDeviceContext;

// What a window or dialog procedure receives. One record for every kind; only the fields that
// the kind names are set.
enum class MessageKind {
    Create,      // the window is being made (menus and toolbar are created here)
    InitDialog,  // a dialog's controls exist and it is about to show
    Paint,       // context, updateRect: the update region is not empty
    Command,     // id: command or control id; notification: how it came (below)
    Timer,       // id: the timer's id
    StylusDown,  // point: the left button (stylus) went down
    StylusMove,  // point: it moved while down (the window keeps it until it goes up)
    StylusUp,    // point: it went up
    Activate,    // id: 1 when the window became the active one, 0 when it stopped being it
    Help,        // the help key (F1) or a dialog's help button
    Close,       // the user asked to close the window; the default handling destroys it
    Destroy,     // the window is going away; nothing more reaches its procedure afterwards
    Posted,      // id, value: what Post handed over, delivered on the main thread
    Character,   // id: a typed printable ASCII character, or 8 for Backspace (no accelerator)
};

// Notification codes of Command messages.
enum Notification : int {
    NotifyClicked = 0,          // a menu item, toolbar button, push button, check or radio box
    NotifyAccelerator = 1,      // a key of the accelerator table (menus send NotifyClicked)
    NotifySelectionChange = 1,  // a combo box: the user chose another entry
    NotifyEditChange = 5,       // a combo box with an edit field: the user changed its text
    NotifyFocus = 0x100,        // an edit or combo got the focus; a multi-line text was tapped
    NotifyChange = 0x300,       // an edit field's text changed (also when set by the program)
};

// Command ids that dialogs share with the handheld: OK (also the Done button and Enter) and
// Cancel (Escape, closing the dialog's window).
inline constexpr int CommandOk = 1;
inline constexpr int CommandCancel = 2;

struct Message {
    // A command from a menu, the toolbar, a key or a control.
    static Message Command(int id, int notification = NotifyClicked) {
        Message message;
        message.kind = MessageKind::Command;
        message.id = id;
        message.notification = notification;
        return message;
    }
    // The help key or a help button.
    static Message Help() {
        Message message;
        message.kind = MessageKind::Help;
        return message;
    }

    MessageKind kind = MessageKind::Command;
    int id = 0;
    int notification = 0;
    // Stylus point in framebuffer pixels of the client area (already divided by the zoom). It
    // may lie outside the client area, negative included, while the stylus is held and dragged
    // out of the window.
    Point point;
    std::intptr_t value = 0;
    // Paint: a context on the framebuffer, clipped to updateRect, valid during the message.
    CDeviceContext* context = nullptr;
    Rect updateRect;
};
