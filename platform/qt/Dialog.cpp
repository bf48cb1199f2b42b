/*
 * Builds a modal Qt dialog from a template and turns what the user does in it into messages for a
 * dialog procedure. RunDialog makes the frame, the client view and the button row, has a maker
 * build each control it knows, fits the scale to the screen, sends InitDialog and then blocks in
 * exec until EndDialog closes the frame. The entry list in Controls is the shared state: the
 * makers fill it, ApplyScale places widgets from it, and the CDialog methods look ids up in it.
 * Multi-line text is addressed from outside in byte offsets and inside Qt in UTF-16 positions, so
 * an offset table is kept beside it.
 */
#include "platform/ui/Dialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/qt/Internals.h"
#include "platform/qt/Text.h"
#include "platform/ui/Application.h"

namespace {

// A check box that leaves its state to the dialog procedure unless it toggles itself.
class CheckBoxControl : public QCheckBox {
  public:
    CheckBoxControl(const QString& text, bool autoCheck, QWidget* parent)
        : QCheckBox(text, parent), autoCheck(autoCheck) {}

  protected:
    // Qt calls this on a click, before it emits clicked. Without autoCheck the mark stays as it
    // was, but the notification still goes out, so the procedure can answer it with SetChecked.
    void nextCheckState() override {
        if (autoCheck) QCheckBox::nextCheckState();
    }

  private:
    bool autoCheck;
};

// Height of a combo box's visible part: the template's height holds its drop-down list too.
constexpr int ComboHeightUnits = 12;

// Check marks and radio dots grow with the text beside them: 9 units beside 11-unit text.
// A style rather than a style sheet: a sheet on the dialog would reach the windows opened
// over it and keep their buttons at the application's font, and a control with a sheet of
// its own no longer follows its dialog's font.
class IndicatorStyle : public QProxyStyle {
  public:
    // QProxyStyle takes ownership of the style it wraps, so it gets a fresh instance made by name.
    // Wrapping QApplication::style() itself would hand over the application's own style.
    IndicatorStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        // Beside text of twice DefaultFontPixels a mark measures 18 pixels. A font sized in points
        // reports a pixel size of -1, and the lower bound of 1 covers that. Without a widget there
        // is no font to measure, so the base style answers.
        if (widget != nullptr &&
            (metric == PM_IndicatorWidth || metric == PM_IndicatorHeight ||
             metric == PM_ExclusiveIndicatorWidth || metric == PM_ExclusiveIndicatorHeight))
            return std::max(1, static_cast<int>(std::lround(widget->font().pixelSize() *
                                                            IndicatorUnits / DefaultFontPixels)));
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

  private:
    static constexpr double IndicatorUnits = 9;
};

// The one indicator style; it lives as long as the application, longer than any control.
QStyle* Indicators() {
    // setStyle does not take ownership, so the controls share this instance. The application
    // deletes it as its child, and the QPointer then reads null instead of dangling, so a later
    // call would make a new one.
    static QPointer<QStyle> style;
    if (style == nullptr) {
        style = new IndicatorStyle;
        style->setParent(QCoreApplication::instance());
    }
    return style;
}

}  // namespace

// What a dialog remembers of its widgets. The pointers own nothing: the widgets belong to the
// frame or to the view inside it, and deleting this struct leaves them alone.
struct CDialog::Controls {
    struct Entry {
        int id;
        ControlKind kind;
        std::uint32_t style;
        QWidget* widget;
        std::vector<int> offsets;  // multi-line text: UTF-16 position of each byte
        // Set for radio buttons and null for the other kinds. SetChecked needs it to clear a
        // button in an exclusive group.
        QButtonGroup* group = nullptr;
        QRect area;  // in client units
    };
    // In template order. Controls with a negative id are listed too, so that they are placed and
    // scaled, though Find does not return them.
    std::vector<Entry> entries;
    QDialog* frame = nullptr;
    // Null when the template asks for neither Help nor Done.
    QHBoxLayout* buttonRow = nullptr;
    // The size before scaling. ApplyScale starts from it on each try, as it does from each entry's
    // area.
    QSize clientUnits;
    // Set by EndDialog and returned by RunDialog. It stays 0 if EndDialog is not called.
    int result = 0;

    // A negative id finds nothing, so such controls cannot be reached by id. Where two controls
    // share an id, the one earlier in the template is found.
    const Entry* Find(int id) const {
        if (id < 0) return nullptr;
        for (const Entry& entry : entries)
            if (entry.id == id) return &entry;
        return nullptr;
    }
    // The cast gives back the write access this non-const object already has, so the search is
    // written once.
    Entry* Find(int id) { return const_cast<Entry*>(std::as_const(*this).Find(id)); }
};

namespace {

// The dialog's window: Enter, Escape, the close box and F1 become messages for the procedure.
class DialogFrame : public QDialog {
  public:
    DialogFrame(CDialog* owner, QWidget* parent) : QDialog(parent), owner(owner) {}

    // QDialog would close here. Instead the procedure gets the command, and the window stays open
    // until it calls EndDialog.
    void accept() override { Command(CommandOk); }
    void reject() override { Command(CommandCancel); }

  protected:
    // Ignoring the event keeps the window open, since closing is the procedure's decision. Once
    // the dialog has ended, no further cancel command is sent.
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        if (!owner->IsEnded()) Command(CommandCancel);
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_F1) {
            owner->Send(Message::Help());
            return;
        }
        // The Enter key of the numeric keypad carries KeypadModifier, so that bit is masked out.
        // Enter with Shift, Ctrl or Alt does not count and goes on to QDialog.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
            (event->modifiers() & ~Qt::KeypadModifier) == 0) {
            // Enter presses the default button; without one it is OK, as on the handheld.
            for (QPushButton* button : findChildren<QPushButton*>()) {
                if (button->isDefault() && button->isVisible() && button->isEnabled()) {
                    // Clicking the widget sends the notification through its own clicked signal,
                    // just as a mouse click does.
                    button->click();
                    return;
                }
            }
            Command(CommandOk);
            return;
        }
        // Escape is handled in here: QDialog calls reject(), which is overridden above and sends
        // the cancel command.
        QDialog::keyPressEvent(event);
    }

  private:
    void Command(int id) { owner->Send(Message::Command(id)); }
    CDialog* owner;
};

// Counts lines as they are wrapped on screen, starting at 0. With blocks of 2 and 3 lines before
// it, the second line of the third block gives 2 + 3 + 1 = 6. A position beyond the document finds
// no block, so the loop runs to the end and the result is the total number of lines.
int VisualLineOf(const QPlainTextEdit* edit, int position) {
    const QTextDocument* document = edit->document();
    QTextBlock target = document->findBlock(position);
    int line = 0;
    for (QTextBlock block = document->begin(); block.isValid() && block != target;
         block = block.next())
        line += std::max(block.lineCount(), 1);
    if (target.isValid() && target.layout() != nullptr && target.layout()->lineCount() > 0) {
        // lineForTextPosition expects a position within the block, so the block's own start is
        // taken off.
        QTextLine textLine = target.layout()->lineForTextPosition(position - target.position());
        if (textLine.isValid()) line += textLine.lineNumber();
    }
    return line;
}

}  // namespace

CDialog::CDialog() : controls(new Controls) {}

// The window is marked closed and its timers are stopped before the controls go, because the
// lookup methods read controls without a null test.
CDialog::~CDialog() {
    impl->closed = true;
    impl->StopTimers();
    delete controls;
}

std::intptr_t CDialog::Dispatch(const Message& message) {
    return procedure != nullptr ? procedure(*this, message) : 0;
}

// The first call closes the dialog; a later one still replaces the result, so EndDialog(1)
// followed by EndDialog(2) yields 2. During InitDialog the frame is not yet visible, so nothing is
// closed here, and RunDialog sees ended and skips exec.
void CDialog::EndDialog(int code) {
    controls->result = code;
    if (ended) return;
    ended = true;
    if (controls->frame != nullptr && controls->frame->isVisible())
        controls->frame->QDialog::done(code);
}

namespace {

// Sends a control's notification to the dialog procedure.
auto Notifier(CDialog& dialog, int id, int notification) {
    // The dialog is captured by reference and has to outlive the connection. The callers pass the
    // view as the connection's context, so the connection ends when the view is destroyed.
    return [&dialog, id, notification] { dialog.Send(Message::Command(id, notification)); };
}

// The client area in client units: the template's size, and for a full-screen dialog at least
// the visible desktop less the menu bar.
QSize ClientSizeOf(const DialogTemplate& dialogTemplate) {
    int width = DialogUnitsToPixelsX(dialogTemplate.width);
    int height = DialogUnitsToPixelsY(dialogTemplate.height);
    if ((dialogTemplate.style & DialogFullScreen) != 0) {
        Rect area = VisibleDesktopArea();
        // The larger size wins, so a template bigger than the desktop is not cut. A full-screen
        // template 200 high over an area 320 high becomes 294 high.
        width = std::max(width, area.Width());
        height = std::max(height, area.Height() - 26);  // less the menu bar
    }
    // At least one pixel each way, so that the framebuffer and the view are not made with an empty
    // size.
    return QSize(std::max(width, 1), std::max(height, 1));
}

// The frame's caption and colours; its font follows the scale (ApplyScale).
void DressFrame(QDialog* frame, const char* caption) {
    frame->setWindowTitle(Widen(caption));
    frame->setModal(true);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, Qt::white);
    frame->setPalette(palette);
}

// The row of the Help and Done buttons under the client area, when the template asks for one.
QHBoxLayout* AddButtonRow(CDialog& dialog, std::uint32_t style, QDialog* frame, QWidget* view,
                          QVBoxLayout* layout) {
    // Callers must expect null: ApplyScale tests for it before it sets margins and spacing.
    if ((style & (DialogDoneButton | DialogHelpButton)) == 0) return nullptr;
    auto* row = new QHBoxLayout;
    // The stretch takes up the free width and pushes the buttons to the far end of the row.
    row->addStretch(1);
    if ((style & DialogHelpButton) != 0) {
        auto* help = new QPushButton(QStringLiteral("Help"), frame);
        // In a QDialog an auto-default button becomes the default when it gets the focus, and
        // Enter in DialogFrame would then press it.
        help->setAutoDefault(false);
        QObject::connect(help, &QPushButton::clicked, view,
                         [&dialog] { dialog.Send(Message::Help()); });
        row->addWidget(help);
    }
    if ((style & DialogDoneButton) != 0) {
        auto* done = new QPushButton(QStringLiteral("Done"), frame);
        done->setAutoDefault(false);
        // Done sends what an OK control in the template would send, so the procedure needs no
        // separate case for it.
        QObject::connect(done, &QPushButton::clicked, view,
                         Notifier(dialog, CommandOk, NotifyClicked));
        row->addWidget(done);
    }
    layout->addLayout(row);
    return row;
}

// --- Controls: one maker for each kind ---------------------------------------------------------

// What a maker needs: the template's control, where the widget goes and what the controls made
// before it left (the radio group being filled, the group boxes).
struct ControlContext {
    CDialog& dialog;
    const ControlTemplate& control;
    QString text;
    QWidget* view;
    QDialog* frame;
    // The entry under construction. Makers write the radio group and the text offsets into it
    // before MakeControls copies it into the list.
    CDialog::Controls::Entry& entry;
    // A reference to a local of MakeControls, so a group started by one radio button is still
    // there for the next.
    QButtonGroup*& radioGroup;
    std::vector<QWidget*>& groupBoxes;

    auto Notify(int notification) const { return Notifier(dialog, control.id, notification); }
};

// Ampersands are shown as they are, never taken as mnemonics.
QString PlainMnemonics(const QString& text) {
    // "R&D" becomes "R&&D", which Qt draws as "R&D". GetText folds the pairs back and SetText
    // doubles them again, so the procedure does not see the doubling. The copy is needed because
    // replace changes the string in place.
    return QString(text).replace('&', QStringLiteral("&&"));
}

QWidget* MakeLabel(ControlContext& c) {
    auto* label = new QLabel(c.text, c.view);
    // Otherwise QLabel guesses the format, and a text that looks like markup would be rendered as
    // rich text.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // Centring is tested first and wins when a control carries both styles.
    Qt::Alignment alignment = (c.control.style & StyleCentre) != 0  ? Qt::AlignHCenter
                              : (c.control.style & StyleRight) != 0 ? Qt::AlignRight
                                                                    : Qt::AlignLeft;
    label->setAlignment(alignment | Qt::AlignTop);
    return label;
}

QWidget* MakeButton(ControlContext& c) {
    auto* button = new QPushButton(PlainMnemonics(c.text), c.view);
    button->setAutoDefault(false);
    // Enter in DialogFrame looks for the default button, so the OK control is the one it presses.
    if (c.control.id == CommandOk) button->setDefault(true);
    QObject::connect(button, &QPushButton::clicked, c.view, c.Notify(NotifyClicked));
    return button;
}

QWidget* MakeCheckBox(ControlContext& c) {
    auto* box = new CheckBoxControl(PlainMnemonics(c.text), (c.control.style & StyleAutoCheck) != 0,
                                    c.view);
    box->setStyle(Indicators());
    // clicked comes from the user or from click(), not from setChecked, so a SetChecked by the
    // procedure sends no message back to it.
    QObject::connect(box, &QCheckBox::clicked, c.view, c.Notify(NotifyClicked));
    return box;
}

QWidget* MakeRadioButton(ControlContext& c) {
    auto* radio = new QRadioButton(PlainMnemonics(c.text), c.view);
    radio->setStyle(Indicators());
    // The first radio button and any later one with StyleGroup start a new exclusive group. For A,
    // B, C and D with the style on A and C the groups are A-B and C-D. The style is looked at on
    // radio buttons alone; on another kind it does not end a group.
    if (c.radioGroup == nullptr || (c.control.style & StyleGroup) != 0)
        c.radioGroup = new QButtonGroup(c.view);
    c.radioGroup->addButton(radio);
    c.entry.group = c.radioGroup;
    QObject::connect(radio, &QRadioButton::clicked, c.view, c.Notify(NotifyClicked));
    return radio;
}

QWidget* MakeGroupBox(ControlContext& c) {
    auto* box = new QGroupBox(c.text, c.view);
    // The box is a sibling of the controls drawn inside it, not their parent. It is remembered so
    // that MakeControls can lower it once they exist.
    c.groupBoxes.push_back(box);
    return box;
}

QWidget* MakeEdit(ControlContext& c) {
    auto* edit = new QLineEdit(c.view);
    // Set before the signal is connected, so the template's text does not reach the procedure as a
    // change.
    edit->setText(c.text);
    edit->setReadOnly((c.control.style & StyleReadOnly) != 0);
    // textChanged also fires when the program changes the text. A procedure that calls SetText
    // with a different text while handling NotifyChange therefore receives another one.
    QObject::connect(edit, &QLineEdit::textChanged, c.view, c.Notify(NotifyChange));
    return edit;
}

QWidget* MakeMultiLineText(ControlContext& c) {
    auto* edit = new QPlainTextEdit(c.view);
    const bool readOnly = (c.control.style & StyleReadOnly) != 0;
    edit->setReadOnly(readOnly);
    // Must follow setReadOnly, which sets interaction flags of its own. Read-only text stays
    // selectable with the keyboard as well as the mouse.
    edit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard |
                                  (readOnly ? Qt::NoTextInteraction : Qt::TextEditable));
    // Lines wrap at the width of the control, so the line numbers and counts reported below depend
    // on the layout and not just on the line breaks in the text.
    edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The selection stays visible while another control has the focus.
    QPalette colours = edit->palette();
    colours.setColor(QPalette::Inactive, QPalette::Highlight,
                     colours.color(QPalette::Active, QPalette::Highlight));
    colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     colours.color(QPalette::Active, QPalette::HighlightedText));
    edit->setPalette(colours);
    // Takes the template's bytes rather than c.text, because this call also fills the table that
    // maps byte offsets to positions in the widened text.
    edit->setPlainText(WidenMultiLineText(c.control.text, c.entry.offsets));
    return edit;
}

QWidget* MakeCombo(ControlContext& c) {
    auto* combo = new QComboBox(c.view);
    bool editable = c.control.kind == ControlKind::ComboEdit;
    // Making the combo editable creates its line edit, so this has to come before lineEdit() is
    // used below.
    combo->setEditable(editable);
    // Enter in the edit field must not add the typed text to the list; entries come from ComboAdd.
    combo->setInsertPolicy(QComboBox::NoInsert);
    // The template's height less the visible part, at 8 units an entry: 60 gives (60 - 12) / 8 = 6
    // entries. A height too small for a list still shows one.
    combo->setMaxVisibleItems(std::max(1, (c.control.height - ComboHeightUnits) / 8));
    // activated reports a choice by the user. A selection set through ComboSelect or
    // ComboSelectPrefix sends nothing.
    QObject::connect(combo, &QComboBox::activated, c.view, c.Notify(NotifySelectionChange));
    if (editable) {
        // textEdited fires for typing but not for setText, so texts set by the program do not come
        // back as edits.
        QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, c.view,
                         c.Notify(NotifyEditChange));
        combo->lineEdit()->setText(c.text);
    }
    return combo;
}

struct ControlMaker {
    ControlKind kind;
    QWidget* (*make)(ControlContext&);
};
// MakeControls finds the maker by kind here. A new kind needs a row, and also a case in GetText
// and SetText if its text is to be reachable.
constexpr ControlMaker ControlMakers[] = {
    {ControlKind::Label, &MakeLabel},
    {ControlKind::Button, &MakeButton},
    {ControlKind::CheckBox, &MakeCheckBox},
    {ControlKind::RadioButton, &MakeRadioButton},
    {ControlKind::GroupBox, &MakeGroupBox},
    {ControlKind::Edit, &MakeEdit},
    {ControlKind::MultiLineText, &MakeMultiLineText},
    {ControlKind::ComboEdit, &MakeCombo},
    {ControlKind::ComboList, &MakeCombo},
};

// The template's controls on the client area; ApplyScale places them.
void MakeControls(CDialog& dialog, CDialog::Controls& controls,
                  const DialogTemplate& dialogTemplate, QWidget* view, QDialog* frame) {
    QButtonGroup* radioGroup = nullptr;
    std::vector<QWidget*> groupBoxes;
    for (int i = 0; i < dialogTemplate.count; ++i) {
        const ControlTemplate& control = dialogTemplate.controls[i];
        const ControlMaker* maker = nullptr;
        for (const ControlMaker& row : ControlMakers)
            if (row.kind == control.kind) maker = &row;
        // A kind without a row in the table is skipped: it gets no widget, and its id is unknown
        // to the dialog.
        if (maker == nullptr) continue;
        int unitsHigh = control.height;
        if (control.kind == ControlKind::ComboEdit || control.kind == ControlKind::ComboList)
            unitsHigh = std::min(unitsHigh, ComboHeightUnits);
        // Kept unscaled. A combo box 60 units high in the template gets an area just 12 units
        // high, as its drop-down list opens apart from it.
        const QRect area(DialogUnitsToPixelsX(control.x), DialogUnitsToPixelsY(control.y),
                         DialogUnitsToPixelsX(control.width), DialogUnitsToPixelsY(unitsHigh));
        CDialog::Controls::Entry entry{control.id, control.kind, control.style, nullptr,
                                       {},         nullptr,      area};
        ControlContext context{dialog, control, Widen(control.text), view,
                               frame,  entry,   radioGroup,          groupBoxes};
        entry.widget = maker->make(context);
        if (entry.widget == nullptr) continue;
        if ((control.style & StyleDisabled) != 0) entry.widget->setEnabled(false);
        // Copied after the maker has run, when the widget, the group and the offsets are in place.
        controls.entries.push_back(entry);
    }
    // Frames lie under the controls they hold.
    for (QWidget* box : groupBoxes) box->lower();
}

// --- Focus -------------------------------------------------------------------------------------

// Focus on an edit field or a combo box, and a tap on a multi-line text, reach the procedure
// as NotifyFocus.
class FocusWatch : public QObject {
  public:
    // Watches the controls of dialog that take focus; the watch lives as long as parent.
    static void Install(CDialog& dialog, const CDialog::Controls& controls, QObject* parent) {
        // The watch is a child of parent and is deleted with it, so no pointer to it needs to be
        // kept.
        auto* watch = new FocusWatch(&dialog, parent);
        for (const auto& entry : controls.entries) {
            QWidget* watched = entry.widget;
            // A scroll area receives its mouse events on the viewport, so a filter on the text
            // control itself would miss the taps.
            if (entry.kind == ControlKind::MultiLineText)
                watched = static_cast<QPlainTextEdit*>(entry.widget)->viewport();
            else if (entry.kind == ControlKind::ComboEdit)
                watched = static_cast<QComboBox*>(entry.widget)->lineEdit();
            else if (entry.kind != ControlKind::Edit && entry.kind != ControlKind::ComboList)
                continue;
            watch->watched.push_back({entry.id, entry.kind, watched});
            watched->installEventFilter(watch);
        }
    }

    bool eventFilter(QObject* object, QEvent* event) override {
        for (const Watched& w : watched) {
            if (object != w.widget) continue;
            // Focus alone says nothing for a multi-line text: it reports taps through the branch
            // below.
            if (event->type() == QEvent::FocusIn && w.kind != ControlKind::MultiLineText) {
                Notify(w.id);
            } else if (event->type() == QEvent::MouseButtonRelease &&
                       w.kind == ControlKind::MultiLineText) {
                // After the text has placed its caret and selection.
                int id = w.id;
                // A filter runs before the control handles the event, so the message waits for the
                // next turn of the event loop. With this as the timer's context the call is
                // dropped if the watch is destroyed first. The id is copied because w refers to an
                // element of the list.
                QTimer::singleShot(0, this, [this, id] { Notify(id); });
            }
        }
        // The event is only observed; returning true would keep it from the control.
        return false;
    }

  private:
    struct Watched {
        int id;
        ControlKind kind;
        QWidget* widget;
    };
    FocusWatch(CDialog* dialog, QObject* parent) : QObject(parent), dialog(dialog) {}
    void Notify(int id) { dialog->Send(Message::Command(id, NotifyFocus)); }

    CDialog* dialog;
    std::vector<Watched> watched;
};

}  // namespace

namespace {

// Margins of the Help and Done row and the room between its buttons, in client units.
constexpr int ButtonRowMarginX = 4;
constexpr int ButtonRowMarginY = 2;
constexpr int ButtonRowSpacing = 3;

// Rounds to the nearest pixel, halves away from zero: 3 units at scale 1.5 are 4.5 and become 5.
int Scaled(int units, double scale) {
    return static_cast<int>(std::lround(units * scale));
}

// Lays the dialog out at a scale: the client area's framebuffer and view, every control's
// rectangle (the template's, in client units, times the scale), the font and the button row.
void ApplyScale(CDialog& dialog, CDialog::Controls& controls, double scale) {
    CWindowBase::Impl* impl = dialog.Internals();
    impl->scale = scale;
    impl->SetFramebufferSize(controls.clientUnits.width(), controls.clientUnits.height());
    const QFont font = PlatformFontAt(scale);
    // The controls inherit this font from the frame, and IndicatorStyle derives the size of its
    // marks from it.
    controls.frame->setFont(font);
    if (controls.buttonRow != nullptr) {
        const int x = Scaled(ButtonRowMarginX, scale);
        const int y = Scaled(ButtonRowMarginY, scale);
        controls.buttonRow->setContentsMargins(x, y, x, y);
        controls.buttonRow->setSpacing(Scaled(ButtonRowSpacing, scale));
    }
    for (const CDialog::Controls::Entry& entry : controls.entries) {
        const QRect& a = entry.area;
        // Computed from the stored units, not from the present geometry, so repeated tries do not
        // add up rounding errors. The far edges are left plus width and top plus height because
        // QRect::right() and bottom() lie one less.
        entry.widget->setGeometry(
            ToDeviceRect(a.left(), a.top(), a.left() + a.width(), a.top() + a.height(), scale));
    }
    // Recomputes the layout now instead of at the next event, so that the size hint read by
    // FitDialogScale belongs to this scale.
    controls.frame->layout()->activate();
}

// The main window's scale, or less when the dialog would not fit on the screen at it: a
// dialog is never cut off. Never below 1, the handheld's own size.
double FitDialogScale(CDialog& dialog, CDialog::Controls& controls, QWidget* owner) {
    double scale = MainWindowScale();
    ApplyScale(dialog, controls, scale);
    const QSize room = RoomOver(owner);
    // The button row does not shrink in proportion with the scale: a second try mends that.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const QSize size = controls.frame->sizeHint();
        if (size.width() <= room.width() && size.height() <= room.height()) break;
        // The tighter direction decides. At scale 2 a dialog of 800 by 600 in a room of 700 by 580
        // gives 0.875 and about 0.967, so the next scale is 2 * 0.875 = 1.75.
        const double fits = std::min(static_cast<double>(room.width()) / size.width(),
                                     static_cast<double>(room.height()) / size.height());
        // Down to a hundredth, so that the next try fits rather than misses by a pixel.
        const double smaller = std::max(1.0, std::floor(scale * fits * 100.0) / 100.0);
        // Stops when shrinking no longer helps. At scale 1 this ends the loop even if the dialog
        // is still larger than the room.
        if (smaller >= scale) break;
        scale = smaller;
        ApplyScale(dialog, controls, scale);
    }
    return scale;
}

}  // namespace

// Runs the dialog to its end and returns the code given to EndDialog, or 0 when there is no
// application object. The dialog lives on this stack frame, so userData and whatever the procedure
// uses must last until the call returns.
int RunDialog(CWindowBase* owner, const DialogTemplate& dialogTemplate, DialogProcedure procedure,
              void* userData) {
    if (QCoreApplication::instance() == nullptr) return 0;
    CDialog dialog;
    dialog.procedure = procedure;
    dialog.SetUserData(userData);
    CWindowBase::Impl* impl = dialog.impl;
    CDialog::Controls& controls = *dialog.controls;
    controls.clientUnits = ClientSizeOf(dialogTemplate);

    auto* frame = new DialogFrame(&dialog, WidgetOf(owner));
    controls.frame = frame;
    impl->topLevel = frame;
    DressFrame(frame, dialogTemplate.caption);

    impl->SetFramebufferSize(controls.clientUnits.width(), controls.clientUnits.height());
    auto* view = new FramebufferWidget(&dialog, &impl->surface, frame);
    // The client area draws no focus: as a Tab stop it would be an invisible one.
    view->setFocusPolicy(Qt::ClickFocus);
    impl->view = view;
    impl->surface.view = view;
    impl->postTarget.store(view);

    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The frame takes the size hint of its layout and cannot be resized by the user; a new scale
    // changes the window's size through the layout.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(view);
    controls.buttonRow = AddButtonRow(dialog, dialogTemplate.style, frame, view, layout);
    MakeControls(dialog, controls, dialogTemplate, view, frame);
    // Needs the button row and the controls in place, since the row counts towards the size and
    // the controls are positioned here.
    FitDialogScale(dialog, controls, WidgetOf(owner));
    FocusWatch::Install(dialog, controls, view);

    // Sent when the controls exist and are placed but the window is still hidden, so the procedure
    // can fill them in before the user sees them. It may also end the dialog at this point.
    Message init;
    init.kind = MessageKind::InitDialog;
    dialog.Send(init);
    // A dialog that shows paints its client area first, as any window that appears.
    dialog.Invalidate(nullptr, false);
    // On a desktop a dialog is an ordinary modal window of its own size over the main
    // window, not a cover of it.
    frame->adjustSize();
    PlaceOver(frame, WidgetOf(owner));
    // exec blocks until EndDialog calls done. Its return value is not used: the code is read from
    // controls, which also covers a dialog that ended during InitDialog and was not shown.
    if (!dialog.ended) frame->exec();
    int result = controls.result;
    // Cleared before the dialog and its view go out of use, so that the target does not go on
    // pointing at the view.
    impl->postTarget.store(nullptr);
    frame->hide();
    ReturnFocusTo(WidgetOf(owner));
    return result;
}

bool CDialog::HasControl(int id) const {
    return controls->Find(id) != nullptr;
}

// An unknown id gives an empty string, the same as a control whose text is empty; HasControl tells
// the two apart.
CByteString CDialog::GetText(int id) const {
    const Controls::Entry* entry = controls->Find(id);
    if (entry == nullptr) return CByteString();
    switch (entry->kind) {
        case ControlKind::Label:
            return Narrow(static_cast<QLabel*>(entry->widget)->text());
        case ControlKind::Button:
        case ControlKind::CheckBox:
        case ControlKind::RadioButton:
            // Undoes the doubling made for Qt: "R&&D" on the widget is returned as "R&D". text()
            // hands out a copy, so the widget keeps its own string.
            return Narrow(static_cast<QAbstractButton*>(entry->widget)
                              ->text()
                              .replace(QStringLiteral("&&"), QStringLiteral("&")));
        case ControlKind::GroupBox:
            return Narrow(static_cast<QGroupBox*>(entry->widget)->title());
        case ControlKind::Edit:
            return Narrow(static_cast<QLineEdit*>(entry->widget)->text());
        case ControlKind::MultiLineText:
            return Narrow(static_cast<QPlainTextEdit*>(entry->widget)->toPlainText());
        case ControlKind::ComboEdit:
            return Narrow(static_cast<QComboBox*>(entry->widget)->currentText());
        case ControlKind::ComboList: {
            auto* combo = static_cast<QComboBox*>(entry->widget);
            return combo->currentIndex() >= 0 ? Narrow(combo->currentText()) : CByteString();
        }
    }
    return CByteString();
}

void CDialog::SetText(int id, const char* text) {
    Controls::Entry* entry = controls->Find(id);
    if (entry == nullptr) return;
    QString wide = Widen(text);
    switch (entry->kind) {
        case ControlKind::Label:
            static_cast<QLabel*>(entry->widget)->setText(wide);
            break;
        case ControlKind::Button:
        case ControlKind::CheckBox:
        case ControlKind::RadioButton:
            static_cast<QAbstractButton*>(entry->widget)
                ->setText(wide.replace('&', QStringLiteral("&&")));
            break;
        case ControlKind::GroupBox:
            static_cast<QGroupBox*>(entry->widget)->setTitle(wide);
            break;
        case ControlKind::Edit: {
            auto* edit = static_cast<QLineEdit*>(entry->widget);
            edit->setText(wide);
            // A long text set by the program shows its beginning.
            edit->setCursorPosition(0);
            break;
        }
        case ControlKind::MultiLineText:
            // The text and its offset table are replaced together; selections given in bytes would
            // otherwise be mapped through the table of the old text.
            static_cast<QPlainTextEdit*>(entry->widget)
                ->setPlainText(WidenMultiLineText(text, entry->offsets));
            break;
        case ControlKind::ComboEdit:
            static_cast<QComboBox*>(entry->widget)->setEditText(wide);
            break;
        case ControlKind::ComboList: {
            auto* combo = static_cast<QComboBox*>(entry->widget);
            // A list without an edit field can show nothing but its entries, so a text that is not
            // among them leaves the choice as it was.
            int index = combo->findText(wide, Qt::MatchExactly);
            if (index >= 0) combo->setCurrentIndex(index);
            break;
        }
    }
}

void CDialog::EnableControl(int id, bool enabled) {
    if (Controls::Entry* entry = controls->Find(id)) entry->widget->setEnabled(enabled);
}

// An unknown id counts as disabled.
bool CDialog::IsControlEnabled(int id) const {
    const Controls::Entry* entry = controls->Find(id);
    return entry != nullptr && entry->widget->isEnabled();
}

void CDialog::FocusControl(int id) {
    // In a hidden window Qt remembers the request, so a focus set during InitDialog takes effect
    // when the dialog appears.
    if (Controls::Entry* entry = controls->Find(id)) entry->widget->setFocus();
}

bool CDialog::IsChecked(int id) const {
    const Controls::Entry* entry = controls->Find(id);
    if (entry == nullptr ||
        (entry->kind != ControlKind::CheckBox && entry->kind != ControlKind::RadioButton))
        return false;
    return static_cast<QAbstractButton*>(entry->widget)->isChecked();
}

void CDialog::SetChecked(int id, bool checked) {
    Controls::Entry* entry = controls->Find(id);
    if (entry == nullptr ||
        (entry->kind != ControlKind::CheckBox && entry->kind != ControlKind::RadioButton))
        return;
    auto* button = static_cast<QAbstractButton*>(entry->widget);
    if (entry->group != nullptr && !checked) {
        // An exclusive group never lets its checked button go; lift that for a moment.
        entry->group->setExclusive(false);
        button->setChecked(false);
        // The group may now have no checked button at all, and stays that way until one is
        // checked.
        entry->group->setExclusive(true);
        return;
    }
    // Checking a radio button makes its group uncheck the one that was on.
    button->setChecked(checked);
}

namespace {

// Null for an unknown id or another kind of control. The combo methods below then do nothing or
// return their empty result.
QComboBox* ComboOf(const CDialog::Controls::Entry* entry) {
    if (entry == nullptr ||
        (entry->kind != ControlKind::ComboEdit && entry->kind != ControlKind::ComboList))
        return nullptr;
    return static_cast<QComboBox*>(entry->widget);
}

// The counterpart for multi-line text. The kind must be tested before the cast, as the entry holds
// a plain QWidget pointer.
QPlainTextEdit* TextOf(const CDialog::Controls::Entry* entry) {
    if (entry == nullptr || entry->kind != ControlKind::MultiLineText) return nullptr;
    return static_cast<QPlainTextEdit*>(entry->widget);
}

}  // namespace

void CDialog::ComboClear(int id) {
    if (QComboBox* combo = ComboOf(controls->Find(id))) {
        // clear() empties the edit field along with the list, so what was typed is saved first and
        // put back.
        QString keep = combo->isEditable() ? combo->currentText() : QString();
        combo->clear();
        if (combo->isEditable()) combo->setEditText(keep);
    }
}

int CDialog::ComboAdd(int id, const char* text) {
    const Controls::Entry* entry = controls->Find(id);
    QComboBox* combo = ComboOf(entry);
    if (combo == nullptr) return -1;
    QString wide = Widen(text);
    int index = combo->count();
    // Finds the first entry that sorts after the new one, ignoring case, and so relies on the list
    // being in order already. Equal entries are passed over: adding "apple" to "Apple", "Pear"
    // returns index 1.
    if ((entry->style & StyleSorted) != 0) {
        index = 0;
        while (index < combo->count() &&
               QString::compare(combo->itemText(index), wide, Qt::CaseInsensitive) <= 0)
            ++index;
    }
    // Adding entries never changes what an edit field shows or what is chosen.
    QString keep = combo->isEditable() ? combo->currentText() : QString();
    int chosen = combo->currentIndex();
    combo->insertItem(index, wide);
    // Qt makes the first entry added to an empty combo box the current one, so "nothing chosen"
    // has to be restored. An existing choice needs no help, as Qt moves its index along when an
    // entry is inserted before it.
    if (chosen < 0) {
        combo->setCurrentIndex(-1);
    }
    // Comes last, because the change of index above can overwrite the edit field.
    if (combo->isEditable()) combo->setEditText(keep);
    return index;
}

int CDialog::ComboCount(int id) const {
    QComboBox* combo = ComboOf(controls->Find(id));
    return combo != nullptr ? combo->count() : 0;
}

CByteString CDialog::ComboItem(int id, int index) const {
    QComboBox* combo = ComboOf(controls->Find(id));
    if (combo == nullptr || index < 0 || index >= combo->count()) return CByteString();
    return Narrow(combo->itemText(index));
}

int CDialog::ComboSelection(int id) const {
    QComboBox* combo = ComboOf(controls->Find(id));
    if (combo == nullptr) return -1;
    int index = combo->currentIndex();
    // An edit field typed into no longer shows the chosen entry.
    if (index >= 0 && combo->isEditable() && combo->currentText() != combo->itemText(index))
        return -1;
    return index;
}

void CDialog::ComboSelect(int id, int index) {
    QComboBox* combo = ComboOf(controls->Find(id));
    // An index past the end is ignored, whereas a negative one clears the choice and the text of
    // an edit field.
    if (combo == nullptr || index >= combo->count()) return;
    combo->setCurrentIndex(index < 0 ? -1 : index);
    if (index < 0 && combo->isEditable()) combo->setEditText(QString());
}

// Searches round the list without regard to case, beginning after startAfter. With 4 entries and
// startAfter 2 the order is 3, 0, 1, 2, so the starting entry is tried last and is found again if
// no other matches. A startAfter out of range begins at 0. Without a match the selection stays and
// -1 is returned.
int CDialog::ComboSelectPrefix(int id, const char* prefix, int startAfter) {
    QComboBox* combo = ComboOf(controls->Find(id));
    if (combo == nullptr || combo->count() == 0) return -1;
    QString wide = Widen(prefix);
    int count = combo->count();
    int first = startAfter < 0 || startAfter >= count ? 0 : startAfter + 1;
    for (int k = 0; k < count; ++k) {
        int index = (first + k) % count;
        if (combo->itemText(index).startsWith(wide, Qt::CaseInsensitive)) {
            combo->setCurrentIndex(index);
            return index;
        }
    }
    return -1;
}

void CDialog::GetSelection(int id, int& start, int& end) const {
    // Both outputs are set first, so a caller gets an empty range at 0 for an unknown id or
    // another kind of control.
    start = end = 0;
    const Controls::Entry* entry = controls->Find(id);
    QPlainTextEdit* edit = TextOf(entry);
    if (edit == nullptr) return;
    QTextCursor cursor = edit->textCursor();
    start = ByteOffsetOfPosition(entry->offsets, cursor.selectionStart());
    end = ByteOffsetOfPosition(entry->offsets, cursor.selectionEnd());
}

void CDialog::SetSelection(int id, int start, int end) {
    const Controls::Entry* entry = controls->Find(id);
    QPlainTextEdit* edit = TextOf(entry);
    if (edit == nullptr) return;
    QTextCursor cursor = edit->textCursor();
    // The first call moves anchor and caret together; the second leaves the anchor and moves the
    // caret to the end. An end before the start gives an empty selection: 10 and 4 put both at 10.
    cursor.setPosition(PositionOfByte(entry->offsets, start));
    cursor.setPosition(PositionOfByte(entry->offsets, std::max(start, end)),
                       QTextCursor::KeepAnchor);
    // textCursor() returned a copy, so the change takes effect only when it is set back.
    edit->setTextCursor(cursor);
    edit->ensureCursorVisible();
}

// The caret is the moving end of a selection, so it can equal either the start or the end reported
// by GetSelection.
int CDialog::CaretOffset(int id) const {
    const Controls::Entry* entry = controls->Find(id);
    QPlainTextEdit* edit = TextOf(entry);
    return edit != nullptr ? ByteOffsetOfPosition(entry->offsets, edit->textCursor().position())
                           : 0;
}

// Counts wrapped lines in the same way as VisualLineOf, so the two can be compared. An empty text
// still has one block and counts as one line.
int CDialog::LineCount(int id) const {
    QPlainTextEdit* edit = TextOf(controls->Find(id));
    if (edit == nullptr) return 0;
    int lines = 0;
    for (QTextBlock block = edit->document()->begin(); block.isValid(); block = block.next())
        lines += std::max(block.lineCount(), 1);
    return lines;
}

int CDialog::LineFromOffset(int id, int offset) const {
    const Controls::Entry* entry = controls->Find(id);
    QPlainTextEdit* edit = TextOf(entry);
    return edit != nullptr ? VisualLineOf(edit, PositionOfByte(entry->offsets, offset)) : 0;
}

int CDialog::FirstVisibleLine(int id) const {
    QPlainTextEdit* edit = TextOf(controls->Find(id));
    // QPlainTextEdit scrolls by lines, not pixels, so the bar's value is itself a line number that
    // matches LineFromOffset.
    return edit != nullptr ? edit->verticalScrollBar()->value() : 0;
}

int CDialog::VisibleLineCount(int id) const {
    QPlainTextEdit* edit = TextOf(controls->Find(id));
    if (edit == nullptr) return 0;
    int lineHeight = std::max(edit->fontMetrics().lineSpacing(), 1);
    // Whole lines only: a viewport 100 pixels high with a spacing of 15 gives 6. At least 1 is
    // reported, so paging by this count still moves.
    return std::max(edit->viewport()->height() / lineHeight, 1);
}

void CDialog::ScrollLines(int id, int lines) {
    QPlainTextEdit* edit = TextOf(controls->Find(id));
    if (edit == nullptr) return;
    QScrollBar* bar = edit->verticalScrollBar();
    // Negative lines scroll up. The bar limits the value to its range, so scrolling past either
    // end stops there.
    bar->setValue(bar->value() + lines);
}
