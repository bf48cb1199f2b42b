#pragma once

#include <cstdint>

#include "base/ByteString.h"
#include "platform/ui/WindowBase.h"

class CDialog;

// Dialog templates are data: a caption, a size and a list of controls, each with a kind, an
// id, a text, a rectangle and a style. Positions and sizes are dialog units of the handheld's
// dialog font: one horizontal unit is 1.5 pixels, one vertical unit 1.625 pixels (rounded).
enum class ControlKind {
    Label,          // static text
    Button,         // push button; CommandOk's button is the default button
    CheckBox,       // toggled by the dialog procedure, unless StyleAutoCheck
    RadioButton,    // one of a group: the radio buttons after a StyleGroup one (or the first)
    GroupBox,       // a frame with a title around other controls
    Edit,           // a single-line edit field
    MultiLineText,  // multi-line text with selection and vertical scrolling
    ComboEdit,      // a drop-down list with an edit field
    ComboList,      // a drop-down list to choose from only
};

enum ControlStyle : std::uint32_t {
    StyleNone = 0,
    StyleDisabled = 1,
    StyleReadOnly = 2,    // edit fields and multi-line text
    StyleSorted = 4,      // combo boxes: entries kept in case-insensitive order
    StyleCentre = 8,      // labels
    StyleRight = 16,      // labels
    StyleAutoCheck = 32,  // check boxes that toggle themselves when pressed
    StyleGroup = 64,      // radio buttons: starts a new group
};

struct ControlTemplate {
    ControlKind kind;
    int id;                   // -1 for controls that are never addressed
    const char* text;         // UTF-8, plain text; may be null
    int x, y, width, height;  // dialog units
    std::uint32_t style;
};

enum DialogStyle : std::uint32_t {
    DialogNormal = 0,
    // As large as the handheld's screen below the title bar (and never smaller than the
    // template), centred over the owner.
    DialogFullScreen = 1,
    // A "Done" button under the client area that sends Command (CommandOk).
    DialogDoneButton = 2,
    // A "Help" button beside it that sends Help.
    DialogHelpButton = 4,
};

struct DialogTemplate {
    const char* caption;
    int width, height;  // dialog units of the client area
    const ControlTemplate* controls;
    int count;
    std::uint32_t style;
};

// The procedure of a dialog receives InitDialog (once, before it shows), Command (control id
// and notification; CommandOk and CommandCancel for Enter, Escape, Done and the window's close
// box), Paint (the dialog's own client area: it is a framebuffer like a window's, white at the
// start, under the controls), StylusDown/Move/Up on that area, Timer, Posted and Help. It
// returns 0 for what it leaves alone. Nothing closes the dialog but EndDialog.
using DialogProcedure = std::intptr_t (*)(CDialog& dialog, const Message& message);

// Runs the dialog modally and returns the code given to EndDialog. The template is read at the
// start; the dialog exists only during the call. Messages of other windows (timers, paints)
// go on meanwhile. The dialog shows at the main window's scale (its controls, text and client
// area), or at the largest smaller one at which it fits on the screen; its Scale says which.
int RunDialog(CWindowBase* owner, const DialogTemplate& dialogTemplate, DialogProcedure procedure,
              void* userData);

// The dialog while it runs; controls are reached by id. Calls with an id that the template does
// not hold, or that do not fit the control's kind, do nothing and return 0, -1 or empty text.
// Texts are UTF-8; bytes that are no valid UTF-8 are shown as Latin-1.
class CDialog : public CWindowBase {
  public:
    ~CDialog() override;

    // Closes the dialog after the current message; RunDialog returns the code.
    void EndDialog(int code);
    bool IsEnded() const { return ended; }

    bool HasControl(int id) const;
    // The text of a label, button, box, edit field, multi-line text or combo box (a combo's
    // edit field, or for a list the chosen entry's text).
    CByteString GetText(int id) const;
    // Sets that text; for a ComboList it selects the entry equal to the text, if there is one.
    void SetText(int id, const char* text);
    void EnableControl(int id, bool enabled);
    bool IsControlEnabled(int id) const;
    void FocusControl(int id);

    // Check boxes and radio buttons. Checking a radio button unchecks the others of its group.
    bool IsChecked(int id) const;
    void SetChecked(int id, bool checked);

    // Combo boxes. Add returns the index of the new entry (its sorted place with StyleSorted).
    void ComboClear(int id);
    int ComboAdd(int id, const char* text);
    int ComboCount(int id) const;
    CByteString ComboItem(int id, int index) const;
    // The chosen entry, or -1.
    int ComboSelection(int id) const;
    // Chooses an entry (-1: none); sends no notification.
    void ComboSelect(int id, int index);
    // Chooses the first entry whose text begins with prefix (without regard to case),
    // searching from the entry after startAfter to the end and on from the start; -1 searches
    // from the start. Returns the index, or -1 with the choice left as it was.
    int ComboSelectPrefix(int id, const char* prefix, int startAfter);

    // Multi-line text. Offsets count bytes of the UTF-8 text as it was set.
    void GetSelection(int id, int& start, int& end) const;
    // Selects start .. end (end exclusive) and scrolls the caret (at end) into view.
    void SetSelection(int id, int start, int end);
    int CaretOffset(int id) const;
    // Lines as shown (wrapped lines count as they are displayed).
    int LineCount(int id) const;
    int LineFromOffset(int id, int offset) const;
    int FirstVisibleLine(int id) const;
    int VisibleLineCount(int id) const;
    // Scrolls by that many lines (negative: up).
    void ScrollLines(int id, int lines);

  protected:
    std::intptr_t Dispatch(const Message& message) override;

  private:
    friend int RunDialog(CWindowBase*, const DialogTemplate&, DialogProcedure, void*);
    CDialog();
    DialogProcedure procedure = nullptr;
    bool ended = false;

  public:
    struct Controls;  // the platform's own record of the controls

  private:
    Controls* controls = nullptr;
};
