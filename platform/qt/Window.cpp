/*
 * Builds the main window from Qt widgets and turns what the user does to it into messages, which
 * reach the window's procedure through Dispatch. A resize drives the layout: the toolbar first
 * picks its scale from the room it shares with the client area, then the client area is fitted,
 * the framebuffer gets the new scale, and the moves pane takes what is left at the right.
 * Destroying a window only hides its widgets and sets a flag that makes Dispatch drop later
 * messages. The scale last laid out and the window last shown are kept for the whole program, so
 * that other windows can match them.
 */
#include "platform/ui/Window.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QShortcut>
#include <QTextBlock>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "platform/qt/Internals.h"
#include "platform/qt/Pictures.h"
#include "platform/qt/Text.h"
#include "platform/ui/Application.h"

namespace {

// The top-level widget of a main window: passes closing, activation and the help key on to
// the window's procedure.
class MainFrame : public QMainWindow {
  public:
    explicit MainFrame(CWindow* owner) : owner(owner) {}

  protected:
    void closeEvent(QCloseEvent* event) override {
        // Whether the window goes is the procedure's decision (the default destroys it).
        event->ignore();
        // After Destroy the procedure has no say any more, so the close is accepted instead of
        // being refused for ever.
        if (owner->IsDestroyed()) {
            event->accept();
            return;
        }
        Message message;
        message.kind = MessageKind::Close;
        owner->Send(message);
    }
    // The id is 1 when the window became active and 0 when it lost activation. Destroy sets its
    // flag before it hides the frame, so the loss of activation that hiding causes sends nothing.
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::ActivationChange && !owner->IsDestroyed()) {
            Message message;
            message.kind = MessageKind::Activate;
            message.id = isActiveWindow() ? 1 : 0;
            owner->Send(message);
        }
        QMainWindow::changeEvent(event);
    }
    // Qt brings a key here only when no shortcut took it and the focused child left it unused.
    // What is not turned into a message goes on to Qt's own handling.
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_F1) {
            owner->Send(Message::Help());
            return;
        }
        // Typing without Ctrl or Alt: printable characters and Backspace go to the procedure.
        const bool plain = (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0;
        const QString text = event->text();
        int character = 0;
        // Backspace is sent as 8 whatever modifiers are held; other characters must be plain and
        // lie in 0x20 to 0x7E. Shift+A thus sends 65, while Ctrl+A and accented letters are left
        // to Qt.
        if (event->key() == Qt::Key_Backspace) {
            character = 8;
        } else if (plain && text.size() == 1 && text[0].unicode() >= 0x20 &&
                   text[0].unicode() < 0x7F) {
            character = text[0].unicode();
        }
        if (character != 0) {
            Message message;
            message.kind = MessageKind::Character;
            message.id = character;
            owner->Send(message);
            return;
        }
        QMainWindow::keyPressEvent(event);
    }

    // Uses the same test as dropEvent, so the cursor promises a drop only when at least one file
    // of the drag would be taken.
    void dragEnterEvent(QDragEnterEvent* event) override {
        if (!Dropped(event->mimeData()).empty()) event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* event) override {
        if (!Dropped(event->mimeData()).empty()) event->acceptProposedAction();
    }
    void dropEvent(QDropEvent* event) override {
        const std::vector<QString> paths = Dropped(event->mimeData());
        if (paths.empty()) return;
        event->acceptProposedAction();
        // The handler may run a modal window; the drag's own loop ends first.
        QPointer<MainFrame> self(this);
        // The paths are copied into the call, as the drag's data does not outlive the drop event.
        QTimer::singleShot(0, this, [self, paths] {
            for (const QString& path : paths) {
                // Tested before each path, not just once: the handler of one file may destroy the
                // window or switch dropping off before the next.
                if (self == nullptr || self->owner->IsDestroyed() || self->dropHandler == nullptr)
                    return;
                // The UTF-8 bytes live only for this call, so a handler that needs the path later
                // must copy it.
                self->dropHandler(*self->owner, path.toUtf8().constData());
            }
        });
    }

  public:
    // Null while drops are refused; Dropped then finds no file.
    CWindow::FileDropHandler dropHandler = nullptr;
    // Compared with the end of the path without regard to case, so ".pgn" also takes "GAME.PGN".
    QString dropExtension;

  private:
    // The local files of a drag that the handler would get, in the drag's order. Links to other
    // places and files with another ending are passed over, so a mixed drag still delivers its
    // matching files.
    std::vector<QString> Dropped(const QMimeData* data) const {
        std::vector<QString> paths;
        if (dropHandler == nullptr || data == nullptr || !data->hasUrls()) return paths;
        for (const QUrl& url : data->urls()) {
            if (!url.isLocalFile()) continue;
            QString path = url.toLocalFile();
            if (path.endsWith(dropExtension, Qt::CaseInsensitive)) paths.push_back(path);
        }
        return paths;
    }

    CWindow* owner;
};

// An empty sequence means a key that has no counterpart here; SetAccelerators reports it and
// KeyText leaves it out. Qt has two Enter keys, and keypad chooses the one on the number pad,
// which also needs the keypad modifier to match.
QKeySequence ToKeySequence(const Accelerator& accelerator, bool keypad) {
    int key = 0;
    switch (accelerator.key) {
        case KeyLeft:
            key = Qt::Key_Left;
            break;
        case KeyRight:
            key = Qt::Key_Right;
            break;
        case KeyUp:
            key = Qt::Key_Up;
            break;
        case KeyDown:
            key = Qt::Key_Down;
            break;
        case KeyEnter:
            key = keypad ? Qt::Key_Enter : Qt::Key_Return;
            break;
        case KeyEscape:
            key = Qt::Key_Escape;
            break;
        case KeyDelete:
            key = Qt::Key_Delete;
            break;
        case KeyF1:
            key = Qt::Key_F1;
            break;
        case KeyHome:
            key = Qt::Key_Home;
            break;
        case KeyEnd:
            key = Qt::Key_End;
            break;
        case KeyPageUp:
            key = Qt::Key_PageUp;
            break;
        case KeyPageDown:
            key = Qt::Key_PageDown;
            break;
        default:
            if ((accelerator.key >= 'A' && accelerator.key <= 'Z') ||
                (accelerator.key >= '0' && accelerator.key <= '9'))
                key = accelerator.key;  // Qt's key codes of letters and digits are ASCII
            break;
    }
    if (key == 0) return QKeySequence();
    int modifiers = 0;
    if ((accelerator.modifiers & ModifierControl) != 0) modifiers |= Qt::ControlModifier;
    if ((accelerator.modifiers & ModifierShift) != 0) modifiers |= Qt::ShiftModifier;
    if ((accelerator.modifiers & ModifierAlt) != 0) modifiers |= Qt::AltModifier;
    if (keypad) modifiers |= Qt::KeypadModifier;
    // Qt packs the key and its modifiers into one number: the key 'N' with ModifierControl becomes
    // Ctrl+N.
    return QKeySequence(key | modifiers);
}

// The keys that send a command, as the desktop names them ("Ctrl+N", "Left").
QString KeyText(const std::vector<Accelerator>& table, int command) {
    QStringList keys;
    for (const Accelerator& accelerator : table) {
        if (accelerator.command != command) continue;
        // Asked for in the main keyboard's form only, so that Enter is not named a second time for
        // the number pad.
        const QString key = ToKeySequence(accelerator, false).toString(QKeySequence::NativeText);
        // Unknown keys have an empty text, and a key listed twice for a command is named once.
        if (!key.isEmpty() && !keys.contains(key)) keys.append(key);
    }
    return keys.join(QStringLiteral(", "));
}

// Room the title bar and the frame take around a window that is not shown yet.
constexpr int FrameAllowance = 40;

// The screen under the frame's centre counts. A centre that lies on no screen, as when a monitor
// is gone, falls back to the primary screen; the fixed rectangle serves only when Qt reports no
// screen at all.
QRect AvailableAreaAt(const QRect& frame) {
    QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1280, 1024);
}

// The moves pane: read-only text; a click names the byte under it.
class MovesPane : public QPlainTextEdit {
  public:
    // The pane never takes the focus or a text selection, so the keyboard stays with the window
    // and a click means only what mouseReleaseEvent makes of it. The cursor is set on the viewport
    // because that is the widget under the mouse.
    MovesPane(CWindow* owner, QWidget* parent) : QPlainTextEdit(parent), owner(owner) {
        setReadOnly(true);
        setFocusPolicy(Qt::NoFocus);
        setTextInteractionFlags(Qt::NoTextInteraction);
        setLineWrapMode(QPlainTextEdit::WidgetWidth);
        viewport()->setCursor(Qt::PointingHandCursor);
    }
    // The range is given in bytes of text, its end excluded: for "1. e4 e5" the bytes 3 to 5 mark
    // "e4".
    void SetText(const char* text, int start, int end) {
        // This also renews offsets, so it must come before the conversions below; with the old
        // table they would mark the wrong place.
        setPlainText(WidenMultiLineText(text, offsets));
        QTextCursor cursor(document());
        cursor.setPosition(PositionOfByte(offsets, start));
        // An end before the start is raised to the start, which selects nothing and so leaves no
        // mark.
        cursor.setPosition(PositionOfByte(offsets, std::max(start, end)), QTextCursor::KeepAnchor);
        // Drawn as an extra selection, the current move stays marked without the focus.
        QTextEdit::ExtraSelection mark;
        mark.cursor = cursor;
        // The active group's colours are named outright, so the mark does not fade when another
        // window is active.
        mark.format.setBackground(palette().color(QPalette::Active, QPalette::Highlight));
        mark.format.setForeground(palette().color(QPalette::Active, QPalette::HighlightedText));
        setExtraSelections(cursor.hasSelection() ? QList<QTextEdit::ExtraSelection>{mark}
                                                 : QList<QTextEdit::ExtraSelection>{});
        // A second cursor without a selection becomes the widget's own: it gives centerCursor the
        // place to scroll to and does not draw over the mark.
        QTextCursor caret(document());
        caret.setPosition(cursor.selectionStart());
        setTextCursor(caret);
        centerCursor();
    }

  protected:
    // Acts on the release of the left button and reports the click as a command of the pane, with
    // the byte offset in the text last given to SetText as its value.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return;
        const QPoint point = event->position().toPoint();
        // The nearest gap between characters; the character clicked is the one before it
        // when the gap lies right of the click.
        QTextCursor gap = cursorForPosition(point);
        int position = gap.position();
        // In "1. e4" a click on the right half of "4" finds gap 5, which lies right of the click,
        // and steps back to 4; on its left half gap 4 is right already. At the start of a block
        // the step would lead to the line before, so it is not made.
        if (position > 0 && cursorRect(gap).left() > point.x() && !gap.atBlockStart()) --position;
        Message message;
        message.kind = MessageKind::Command;
        message.id = MovesPaneId;
        message.notification = NotifyFocus;
        message.value = ByteOffsetOfPosition(offsets, position);
        owner->Send(message);
    }
    // Presses and double clicks are swallowed, so that the text widget's own handling of them does
    // not start.
    void mousePressEvent(QMouseEvent*) override {}
    void mouseDoubleClickEvent(QMouseEvent*) override {}

  private:
    CWindow* owner;
    // Maps bytes to positions for the text now shown: SetText fills it, and a click reads it
    // backwards.
    std::vector<int> offsets;
};

// The main window's central widget: the client area scaled to fit, keeping its shape, at
// the top left, and the moves pane in the room to spare at its right. Without that room the
// client area stands in the middle.
class ClientArea : public QWidget {
  public:
    // The white background shows wherever neither the framebuffer nor the pane covers the widget.
    // The pane stays hidden until Layout finds room for it.
    ClientArea(CWindow* owner, QWidget* parent) : QWidget(parent), owner(owner) {
        setAutoFillBackground(true);
        QPalette colours = palette();
        colours.setColor(QPalette::Window, Qt::white);
        setPalette(colours);
        pane = new MovesPane(owner, this);
        pane->hide();
    }
    // Set after construction, because the view needs this widget as its parent; until then Layout
    // does nothing.
    void SetView(FramebufferWidget* widget) { view = widget; }
    MovesPane* Pane() const { return pane; }
    double Scale() const { return scale; }
    // Changes only the size hint, thus the size a window asks for. The scale in use comes from the
    // widget's real size in Layout.
    void SetStartScale(double start) {
        startScale = start;
        updateGeometry();
    }
    // The framebuffer's size in logical units, at least 1 each way, so that FitClient does not get
    // an empty client area.
    QSize ClientSize() const {
        const PlatformSurface& surface = owner->Internals()->surface;
        return QSize(std::max(surface.width, 1), std::max(surface.height, 1));
    }
    QSize sizeHint() const override {
        const QSize client = ClientSize();
        return QSize(static_cast<int>(std::lround(client.width() * startScale)),
                     static_cast<int>(std::lround(client.height() * startScale)));
    }
    // Scale 1 is the smallest that FitClient gives, so a smaller widget would cut the picture off.
    QSize minimumSizeHint() const override { return ClientSize(); }
    // Told the room that the bars under the menu bar and the client area share, before the
    // client area is fitted into its own part of it.
    void SetRoomHandler(std::function<void(const QSize&)> handler) {
        roomHandler = std::move(handler);
    }
    void Layout() {
        if (view == nullptr) return;
        setMinimumSize(ClientSize());
        // The toolbar goes first, because a new icon size changes its height and with it the
        // height left here. That brings another resize and another run of Layout, which settles as
        // the room told to the handler does not depend on the toolbar.
        if (roomHandler) roomHandler(Room());
        const ClientLayout layout = FitClient(ClientSize(), size(), MovesPaneMinimumUnits);
        scale = layout.scale;
        // Published before the framebuffer is redrawn, so whatever asks for the main window's
        // scale from now on gets the new one.
        SetMainWindowScale(scale);
        // The framebuffer is drawn anew at the screen size of the scale.
        owner->SetScale(scale);
        view->move(layout.view.topLeft());
        pane->setVisible(!layout.pane.isEmpty());
        if (!layout.pane.isEmpty()) {
            pane->setGeometry(layout.pane);
            const int pixels = std::max(1, static_cast<int>(std::lround(paneFontUnits * scale)));
            // The font is set only when its pixel size differs, which spares the pane a new text
            // layout at each step of a resize.
            if (pane->font().pixelSize() != pixels) pane->setFont(PlatformFont(pixels, false));
        }
    }
    void SetPaneFontUnits(int units) {
        paneFontUnits = units;
        Layout();
    }

  protected:
    void resizeEvent(QResizeEvent*) override { Layout(); }

  private:
    // From the menu bar's foot to the window's: the main window lays out the menu bar first,
    // so this is right while the toolbar may still have its old height.
    QSize Room() const {
        // A QRect's bottom is its last row, hence the added 1. With a menu bar on rows 0 to 24 and
        // this widget ending at row 724, the room is 725 - 25 = 700 high, whatever the toolbar
        // between them takes.
        int top = 0;
        if (auto* main = qobject_cast<QMainWindow*>(parentWidget())) {
            QWidget* bar = main->menuWidget();
            if (bar != nullptr && !bar->isHidden()) top = bar->geometry().bottom() + 1;
        }
        return QSize(width(), std::max(0, geometry().bottom() + 1 - top));
    }

    CWindow* owner;
    std::function<void(const QSize&)> roomHandler;
    FramebufferWidget* view = nullptr;
    MovesPane* pane = nullptr;
    // The scale that the size hint is made for.
    double startScale = 1.0;
    // The scale of the last layout, which ShownScale reports.
    double scale = 1.0;
    int paneFontUnits = DefaultFontPixels;
};

QString KeyText(const std::vector<Accelerator>& table, int command);

}  // namespace

namespace {
double mainWindowScale = 0;  // 0: no main window laid out yet
// The window that Show was last called for, not owned; the destructor clears it so that ShownFrame
// does not follow a freed window.
CWindow* shownWindow = nullptr;
}  // namespace

QSize RoomOver(QWidget* owner) {
    QWidget* over = owner != nullptr ? owner->window() : nullptr;
    return AvailableAreaAt(over != nullptr ? over->frameGeometry() : QRect()).size() -
           QSize(0, FrameAllowance);
}

// Centres a window over its owner's window, or on the screen without an owner, and then pushes it
// inside the available area.
void PlaceOver(QWidget* window, QWidget* owner) {
    if (window == nullptr) return;
    QWidget* over = owner != nullptr ? owner->window() : nullptr;
    const QRect available =
        AvailableAreaAt(over != nullptr ? over->frameGeometry() : window->frameGeometry());
    // The size it was given, else its size hint.
    const QSize wanted =
        window->testAttribute(Qt::WA_Resized) ? window->size() : window->sizeHint();
    // The screen's limit is applied last and so wins over the minimum size. It also keeps the
    // lower bounds of the clamps below from exceeding the upper ones, which std::clamp requires.
    const QSize size = wanted.expandedTo(window->minimumSizeHint())
                           .boundedTo(available.size() - QSize(0, FrameAllowance));
    window->resize(size);
    QRect place(QPoint(0, 0), size);
    place.moveCenter(over != nullptr ? over->geometry().center() : available.center());
    // On an area from 0 to 1919 a window 600 wide may have its left edge at 0 to 1320.
    place.moveLeft(std::clamp(place.left(), available.left(),
                              std::max(available.left(), available.right() + 1 - size.width())));
    // The allowance for the frame is split: half stays free above the window and half below it.
    place.moveTop(std::clamp(
        place.top(), available.top() + FrameAllowance / 2,
        std::max(available.top(), available.bottom() + 1 - size.height() - FrameAllowance / 2)));
    window->move(place.topLeft());
}

// Before the first layout, and again once the main window is gone, there is no laid out scale, and
// the general zoom stands in.
double MainWindowScale() {
    return mainWindowScale > 0 ? mainWindowScale : Zoom();
}

void SetMainWindowScale(double scale) {
    mainWindowScale = scale;
}

int FontPixelsAt(double scale) {
    return std::max(1, static_cast<int>(std::lround(DefaultFontPixels * scale)));
}

QFont PlatformFontAt(double scale) {
    return PlatformFont(FontPixelsAt(scale), false);
}

// Over a dialog the dialog's own scale counts; with anything else as owner the main window's does,
// and owner is not touched.
double ScaleOver(CWindowBase* owner) {
    if (qobject_cast<QDialog*>(WidgetOf(owner)) != nullptr) return owner->Scale();
    return MainWindowScale();
}

// Finds the largest scale at which the whole client area fits, but never less than 1. A client of
// 400 x 300 in 1000 x 600 gets min(2.5, 2) = 2 and is 800 wide; the spare 200 become the pane if
// its minimum is at most 100 units. In a width of 900 only 100 are spare, so there is no pane and
// the view starts at 50.
ClientLayout FitClient(const QSize& client, const QSize& available, int paneMinimumUnits) {
    ClientLayout layout;
    if (client.isEmpty() || available.isEmpty()) return layout;
    layout.scale =
        std::max(1.0, std::min(static_cast<double>(available.width()) / client.width(),
                               static_cast<double>(available.height()) / client.height()));
    const int width = DeviceLength(client.width(), layout.scale);
    const int height = DeviceLength(client.height(), layout.scale);
    const int spare = available.width() - width;
    // A minimum of 0 or less asks for no pane. The minimum grows with the scale, as the pane's
    // font does.
    if (paneMinimumUnits > 0 && spare >= paneMinimumUnits * layout.scale) {
        layout.view = QRect(0, 0, width, height);
        layout.pane = QRect(width, 0, spare, available.height());
    } else {
        // When the area is narrower than the client at scale 1, spare is negative; the view then
        // stays at the left edge and is cut off at the right.
        layout.view = QRect(std::max(0, spare / 2), 0, width, height);
    }
    return layout;
}

// Keeps the toolbar at its start scale while the client area fits below it at that scale, else
// shrinks both together. With client 400 x 300, cells 20 high, extra 10 and start scale 2, a room
// of 900 x 500 leaves 450 of the 600 needed, so the shared scale is 490 / 320, about 1.53.
double FitToolbar(const QSize& client, const QSize& room, int cellHeight, int extra,
                  double startScale) {
    if (client.isEmpty() || room.isEmpty() || cellHeight <= 0) return startScale;
    // At the start scale the toolbar takes what it took before; the client area gets the rest.
    const int below = room.height() - extra - DeviceLength(cellHeight, startScale);
    if (room.width() >= DeviceLength(client.width(), startScale) &&
        below >= DeviceLength(client.height(), startScale))
        return startScale;
    // Else one scale s for both: extra + s * cellHeight + s * client height = the room's height.
    const double shared =
        static_cast<double>(room.height() - extra) / (client.height() + cellHeight);
    const double width = static_cast<double>(room.width()) / client.width();
    // The result is held at 1 or more, yet never above the start scale, so a large window does not
    // enlarge the toolbar.
    return std::min(startScale, std::max(1.0, std::min(width, shared)));
}

// The window's widgets and what is needed to build their texts and icons again. Freeing it deletes
// no widget: the toolbar, actions and shortcuts belong to their Qt parents.
struct CWindow::Frame {
    MainFrame* mainFrame = nullptr;
    // The toolbar's scale: the one it was made at, smaller where the window is too small for
    // the client area at that scale (FitToolbar). It is chosen from the room that the toolbar
    // and the client area share, never from the client area's own height, which the toolbar's
    // height changes.
    double toolbarStartScale = 1.0;
    double toolbarScale = 1.0;
    int toolbarExtra = 0;     // the toolbar's height less its icons' height, in pixels
    double toolbarRatio = 0;  // the screen's pixel ratio its images were made for
    ClientArea* area = nullptr;
    QToolBar* toolbar = nullptr;
    // The toolbar's strip as it was given, and the picture it was prepared from (id 0: none).
    PlatformSurface strip;
    QString pictureFolder;
    int pictureId = 0;
    int cellWidth = 0;
    int cellHeight = 0;
    // Button i goes with tips[i] and with cell i of the strip, so the lists must be changed
    // together.
    std::vector<std::pair<int, QAction*>> buttons;
    std::vector<QString> tips;
    std::vector<std::pair<int, QAction*>> menuItems;
    // The texts without keys, one for each entry of menuItems. ShowKeys starts from them each
    // time, so keys do not pile up when the accelerators change.
    std::vector<QString> menuTexts;
    // Kept beside the shortcuts made from it, so that a toolbar created later can still name the
    // keys in its tips.
    std::vector<Accelerator> accelerators;
    std::vector<QShortcut*> shortcuts;

    // Menu items show the keys of their commands, and toolbar tips name them.
    void ShowKeys() {
        // The keys are mere text after a tab, which Qt shows in the menu's shortcut column. A real
        // shortcut on the action would compete with the QShortcut for the same key, and Qt runs
        // neither when a key is ambiguous.
        for (std::size_t i = 0; i < menuItems.size(); ++i) {
            const QString keys = KeyText(accelerators, menuItems[i].first);
            menuItems[i].second->setText(keys.isEmpty() ? menuTexts[i]
                                                        : menuTexts[i] + '\t' + keys);
        }
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            const QString keys = KeyText(accelerators, buttons[i].first);
            buttons[i].second->setToolTip(keys.isEmpty() || tips[i].isEmpty()
                                              ? tips[i]
                                              : tips[i] + QStringLiteral(" (") + keys + ')');
        }
    }

    // The first button of the command, or null when there is none or no toolbar yet; the callers
    // rely on that to ignore unknown commands.
    QAction* Button(int command) const {
        for (const auto& [id, action] : buttons)
            if (id == command) return action;
        return nullptr;
    }
};

CWindow::CWindow() : frame(new Frame) {}

// Sends no Destroy message; that is left to Destroy. The flags are set before the frame is freed,
// so that code testing them does not go on to use it.
CWindow::~CWindow() {
    SetMainWindowScale(0);
    if (shownWindow == this) shownWindow = nullptr;
    destroyed = true;
    impl->closed = true;
    delete frame;
}

// Gives null for an empty client size, a missing procedure or when no Qt application exists yet,
// since widgets cannot be made without one.
std::unique_ptr<CWindow> CWindow::Create(const char* title, int clientWidth, int clientHeight,
                                         WindowProcedure procedure, void* userData) {
    if (clientWidth <= 0 || clientHeight <= 0 || procedure == nullptr ||
        QCoreApplication::instance() == nullptr)
        return nullptr;
    std::unique_ptr<CWindow> window(new CWindow);
    window->procedure = procedure;
    window->SetUserData(userData);
    Impl* impl = window->impl;
    auto* mainFrame = new MainFrame(window.get());
    window->frame->mainFrame = mainFrame;
    impl->topLevel = mainFrame;
    // Must precede the client area, whose size hints are read from this framebuffer.
    impl->SetFramebufferSize(clientWidth, clientHeight);
    window->frame->toolbarStartScale = window->Scale();
    window->frame->toolbarScale = window->frame->toolbarStartScale;
    auto* area = new ClientArea(window.get(), mainFrame);
    window->frame->area = area;
    area->SetRoomHandler([owner = window.get()](const QSize& room) {
        owner->FitToolbarToRoom(room.width(), room.height());
    });
    auto* view = new FramebufferWidget(window.get(), &impl->surface, area);
    area->SetView(view);
    impl->view = view;
    impl->surface.view = view;
    impl->postTarget.store(view);
    mainFrame->setCentralWidget(area);
    mainFrame->setWindowTitle(Widen(title));
    // A close must not delete the frame, because this window still holds pointers to it.
    mainFrame->setAttribute(Qt::WA_DeleteOnClose, false);
    // The start scale feeds the size hint, so it has to be set before the resize that uses the
    // hint.
    area->SetStartScale(Zoom());
    mainFrame->resize(mainFrame->sizeHint());
    // Sent last, when all the widgets are in place, so the procedure may already build menus and a
    // toolbar. The caller has no pointer yet at that time; the procedure must use the window it is
    // handed.
    Message message;
    message.kind = MessageKind::Create;
    window->Send(message);
    return window;
}

// Once the window is destroyed, events still on their way from Qt or from timers end here with 0;
// only the Destroy message itself passes.
std::intptr_t CWindow::Dispatch(const Message& message) {
    if (destroyed && message.kind != MessageKind::Destroy) return 0;
    return procedure(*this, message);
}

namespace {

// Once the window manager has framed it, the whole window is brought onto the screen's
// available area: smaller where it is too large, moved where it stands out.
void FitFrameOnScreen(QWidget* window) {
    // The pointer is null when the frame was deleted before the delayed call. Maximised and
    // full-screen windows are left to the window manager.
    if (window == nullptr || !window->isVisible() ||
        (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) != 0)
        return;
    const QRect available = AvailableAreaAt(window->frameGeometry());
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    // What the window manager's frame adds: resize takes the size without it, while the screen
    // must hold the size with it.
    const int extraWidth = outer.width() - inner.width();
    const int extraHeight = outer.height() - inner.height();
    QSize size = inner.size().boundedTo(
        QSize(available.width() - extraWidth, available.height() - extraHeight));
    // Here the minimum size wins over the screen; a window that is still too large is put at the
    // area's top left corner, so its title bar can be reached.
    size = size.expandedTo(window->minimumSizeHint());
    if (size != inner.size()) window->resize(size);
    const int width = size.width() + extraWidth;
    const int height = size.height() + extraHeight;
    const int left = std::clamp(outer.left(), available.left(),
                                std::max(available.left(), available.right() + 1 - width));
    const int top = std::clamp(outer.top(), available.top(),
                               std::max(available.top(), available.bottom() + 1 - height));
    // Moves only on a real change. For a top-level window, move takes the corner of the outer
    // frame, which is what left and top are.
    if (left != outer.left() || top != outer.top()) window->move(left, top);
}

}  // namespace

void CWindow::Show() {
    if (destroyed) return;
    frame->mainFrame->show();
    shownWindow = this;
    QPointer<QWidget> shown(frame->mainFrame);
    // Done twice, because a window manager may add its frame some time after show returns and the
    // frame's size is unknown until then. A window that already fits is not changed by the second
    // run.
    for (int delay : {0, 250})
        QTimer::singleShot(delay, frame->mainFrame, [shown] { FitFrameOnScreen(shown); });
    // The framebuffer takes the keyboard at the start, as neither the toolbar nor the pane accepts
    // the focus.
    if (impl->view != nullptr) impl->view->setFocus();
    // A window that appears needs its paint, as on the handheld.
    Invalidate(nullptr, false);
}

void CWindow::BringToFront() {
    if (destroyed) return;
    frame->mainFrame->show();
    // Clears only the minimised state, so a window that was maximised comes back maximised.
    frame->mainFrame->setWindowState(frame->mainFrame->windowState() & ~Qt::WindowMinimized);
    frame->mainFrame->raise();
    frame->mainFrame->activateWindow();
}

void CWindow::SetTitle(const char* title) {
    if (!destroyed) frame->mainFrame->setWindowTitle(Widen(title));
}

// The framebuffer comes first, since the hints and the layout read its size. Layout is called
// outright because the widget may keep its size, and then no resize event would run it.
void CWindow::SetClientSize(int width, int height) {
    if (destroyed || width <= 0 || height <= 0) return;
    impl->SetFramebufferSize(width, height);
    frame->area->updateGeometry();
    frame->area->Layout();
}

// Resizes the window to suit the scale and centres it on its screen. The toolbar keeps the start
// scale it got in Create.
void CWindow::SetStartScale(double scale) {
    if (destroyed) return;
    frame->area->SetStartScale(std::max(1.0, scale));
    MainFrame* mainFrame = frame->mainFrame;
    // A maximised window would not take the size set below.
    mainFrame->setWindowState(mainFrame->windowState() & ~Qt::WindowMaximized);
    QSize wanted = mainFrame->sizeHint();
    const QRect available = AvailableAreaAt(mainFrame->geometry());
    // Smaller than the screen, the client area keeps its shape at a smaller scale.
    wanted = wanted.boundedTo(QSize(available.width(), available.height() - FrameAllowance));
    // The minimum is applied after the screen's limit and wins, so the client area is not pressed
    // below scale 1.
    wanted = wanted.expandedTo(mainFrame->minimumSizeHint());
    mainFrame->resize(wanted);
    mainFrame->move(
        available.left() + std::max(0, (available.width() - wanted.width()) / 2),
        available.top() + std::max(0, (available.height() - FrameAllowance - wanted.height()) / 2));
}

// Brings a remembered placement back, fitted to the screens there are now: one from a missing
// monitor lands on the primary screen.
void CWindow::SetPlacement(const WindowPlacement& placement) {
    if (destroyed) return;
    MainFrame* mainFrame = frame->mainFrame;
    QRect wanted(placement.frame.left, placement.frame.top, placement.frame.Width(),
                 placement.frame.Height());
    const QRect available = AvailableAreaAt(wanted);
    const QSize smallest = mainFrame->minimumSizeHint();
    QSize size =
        wanted.size().boundedTo(QSize(available.width(), available.height() - FrameAllowance));
    size = size.expandedTo(smallest);
    // The title bar stays on the screen: the window is moved in whole.
    const int left = std::clamp(wanted.left(), available.left(),
                                std::max(available.left(), available.right() + 1 - size.width()));
    // The allowance is kept free below the window: on an area from 0 to 1079 a window 700 high
    // gets a top of at most 340.
    const int top = std::clamp(
        wanted.top(), available.top(),
        std::max(available.top(), available.bottom() + 1 - size.height() - FrameAllowance));
    mainFrame->resize(size);
    mainFrame->move(left, top);
    // Set after the normal size and place, so that leaving the maximised state returns to them.
    if (placement.maximised)
        mainFrame->setWindowState(mainFrame->windowState() | Qt::WindowMaximized);
}

WindowPlacement CWindow::Placement() const {
    WindowPlacement placement;
    MainFrame* mainFrame = frame->mainFrame;
    placement.maximised = mainFrame->isMaximized();
    // For a maximised window this is the place it would return to. Before the window is shown
    // there is no such geometry, and the plain one is taken.
    QRect normal = mainFrame->isVisible() ? mainFrame->normalGeometry() : QRect();
    if (!normal.isValid() || normal.isEmpty()) normal = mainFrame->geometry();
    // Right and bottom are one past the last pixel, unlike QRect's own right() and bottom(), so
    // they are computed from the width and height.
    placement.frame = Rect{normal.left(), normal.top(), normal.left() + normal.width(),
                           normal.top() + normal.height()};
    return placement;
}

// Gives the outer frame of the window shown last, title bar included. When it returns false, rect
// is left as it was.
bool CWindow::ShownFrame(Rect& rect) {
    if (shownWindow == nullptr || shownWindow->destroyed ||
        !shownWindow->frame->mainFrame->isVisible())
        return false;
    const QRect outer = shownWindow->frame->mainFrame->frameGeometry();
    rect =
        Rect{outer.left(), outer.top(), outer.left() + outer.width(), outer.top() + outer.height()};
    return true;
}

double CWindow::ShownScale() const {
    return frame->area->Scale();
}

// Needs no window, so it can be asked before one exists. A client of 640 x 480 on an area of 1920
// x 1050 gets min(3, 960 / 480) = 2.
double CWindow::ScaleThatFits(int clientWidth, int clientHeight) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr || clientWidth <= 0 || clientHeight <= 0) return 1.0;
    const QRect area = screen->availableGeometry();
    // Room for the title bar, the menu bar and the toolbar.
    const double scale = std::min(static_cast<double>(area.width()) / clientWidth,
                                  static_cast<double>(area.height() - 90) / clientHeight);
    return std::max(1.0, scale);
}

void CWindow::SetPaneText(const char* text, int selectStart, int selectEnd) {
    if (destroyed) return;
    frame->area->Pane()->SetText(text != nullptr ? text : "", selectStart, selectEnd);
}

void CWindow::SetPaneFontPixels(int clientPixels) {
    if (!destroyed && clientPixels > 0) frame->area->SetPaneFontUnits(clientPixels);
}

// False as well while the window itself is hidden, since Qt counts a child as visible only
// together with its parents.
bool CWindow::IsPaneShown() const {
    return !destroyed && frame->area->Pane()->isVisible();
}

// Replaces the whole menu bar. The keys are not added here; they appear with the next
// SetAccelerators or CreateToolbar, which both call ShowKeys.
bool CWindow::CreateMenuBar(const MenuDefinition* menus, int count) {
    if (destroyed || menus == nullptr || count <= 0) return false;
    QMenuBar* bar = frame->mainFrame->menuBar();
    bar->clear();
    // These lists point to the old menus' actions and are emptied with the bar, or ShowKeys would
    // go on writing to them.
    frame->menuItems.clear();
    frame->menuTexts.clear();
    for (int m = 0; m < count; ++m) {
        QMenu* menu = bar->addMenu(Widen(menus[m].title).replace('&', QStringLiteral("&&")));
        for (int i = 0; i < menus[m].count; ++i) {
            const MenuItem& item = menus[m].items[i];
            // Command 0 marks a separator. It gets no entry in the lists, which therefore do not
            // follow the numbering of the definition.
            if (item.command == 0) {
                menu->addSeparator();
                continue;
            }
            // Menu texts are plain: an ampersand is shown, never taken as a mnemonic.
            const QString text = Widen(item.text).replace('&', QStringLiteral("&&"));
            QAction* action = menu->addAction(text);
            frame->menuItems.emplace_back(item.command, action);
            frame->menuTexts.push_back(text);
            int command = item.command;
            QObject::connect(action, &QAction::triggered, frame->mainFrame,
                             [this, command] { Send(Message::Command(command)); });
        }
    }
    return true;
}

namespace {

// The icon of one toolbar cell: see-through where the strip has the key colour, soft edges
// by the strip's alpha.
QImage CellImage(const QImage& strip, const std::vector<std::uint8_t>& alpha, const QRect& cell) {
    QImage image = strip.copy(cell).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            int sourceX = cell.x() + x, sourceY = cell.y() + y;
            // The top byte is the alpha, which the conversion has set, so only the colour is
            // compared with the key.
            if ((line[x] & 0xFFFFFFu) == TransparentColour) {
                line[x] = 0;
            } else if (!alpha.empty() && sourceX < strip.width() && sourceY < strip.height()) {
                int a = alpha[static_cast<std::size_t>(sourceY) *
                                  static_cast<std::size_t>(strip.width()) +
                              static_cast<std::size_t>(sourceX)];
                line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), a);
            }
        }
    }
    return image;
}

}  // namespace

// Two scales are at work: toolbarScale sets the icons' size in Qt's units, and the device scale
// the pixels drawn for them. At toolbar scale 1.5 on a screen of ratio 2 a cell 16 wide is shown
// at 24 units and drawn with 48 pixels.
void CWindow::UpdateToolbarImages() {
    if (frame->toolbar == nullptr || frame->strip.image.isNull()) return;
    double scale = frame->toolbarScale;
    frame->toolbarRatio = impl->DeviceScale() / Scale();
    double deviceScale = scale * frame->toolbarRatio;
    int cellWidth = frame->cellWidth, cellHeight = frame->cellHeight;
    frame->toolbar->setIconSize(
        QSize(DeviceLength(cellWidth, scale), DeviceLength(cellHeight, scale)));
    // The strip at the screen's pixel size: drawn afresh when it is one of the program's
    // pictures, else enlarged from what was given.
    QImage strip;
    std::vector<std::uint8_t> alpha;
    if (frame->pictureId != 0 && deviceScale != frame->strip.scale) {
        PreparedPicture picture =
            PreparePicture(frame->pictureFolder + QStringLiteral("/%1.png").arg(frame->pictureId),
                           frame->pictureId, deviceScale);
        // The width in logical units must match the strip that was given; otherwise the cells
        // would be cut at the wrong places, and the strip itself is used.
        if (!picture.image.isNull() && picture.width == frame->strip.width) {
            strip = picture.image;
            alpha = picture.alpha;
        }
    }
    double stripScale = deviceScale;
    if (strip.isNull()) {
        strip = frame->strip.image;
        alpha = frame->strip.alpha;
        stripScale = frame->strip.scale;
    }
    for (std::size_t i = 0; i < frame->buttons.size(); ++i) {
        int left = static_cast<int>(i) * cellWidth;
        // Each cell is cut by its edges in logical units, scaled afterwards, so that rounding
        // errors do not add up along the strip.
        QRect cell = ToDeviceRect(left, 0, left + cellWidth, cellHeight, stripScale);
        QImage image = CellImage(strip, alpha, cell);
        if (stripScale != deviceScale) {
            // A strip of another scale: its cells enlarged, pixel by pixel at a whole factor.
            QSize size(DeviceLength(cellWidth, deviceScale), DeviceLength(cellHeight, deviceScale));
            double ratio = deviceScale / stripScale;
            bool whole = std::abs(ratio - std::round(ratio)) < 1e-9;
            image = image.scaled(size, Qt::IgnoreAspectRatio,
                                 whole ? Qt::FastTransformation : Qt::SmoothTransformation);
        }
        QPixmap pixmap = QPixmap::fromImage(image);
        // Tells Qt that the pixmap holds more pixels than units, so it is shown at the icon size
        // without being scaled again.
        pixmap.setDevicePixelRatio(deviceScale / scale);
        frame->buttons[i].second->setIcon(QIcon(pixmap));
    }
}

// Called from the client area's layout with the room below the menu bar. It sets the window's
// minimum size first and then lets the toolbar follow the room.
void CWindow::FitToolbarToRoom(int width, int height) {
    if (frame->toolbar == nullptr || frame->toolbar->isHidden()) return;
    const QSize client = frame->area->ClientSize();
    // The smallest window: the client area and the toolbar at scale 1, not at the toolbar's
    // present size, which only shrinks once the window is that small.
    QWidget* bar = frame->mainFrame->menuWidget();
    const int barHeight = bar != nullptr && !bar->isHidden() ? bar->sizeHint().height() : 0;
    frame->mainFrame->setMinimumSize(
        client.width(),
        barHeight + frame->toolbarExtra + DeviceLength(frame->cellHeight, 1.0) + client.height());
    // Before the window is shown its widgets have no geometry yet: its start size is made
    // with the toolbar at its start scale.
    if (!frame->mainFrame->isVisible()) return;
    const double scale = FitToolbar(client, QSize(width, height), frame->cellHeight,
                                    frame->toolbarExtra, frame->toolbarStartScale);
    // This ends the circle of layouts: new icons change the toolbar's height, which lays out the
    // client area and leads back here with the same room, hence the same scale.
    if (scale == frame->toolbarScale) return;
    frame->toolbarScale = scale;
    UpdateToolbarImages();
}

// Only a change of the screen's pixel ratio, as on a move to another screen, needs new icons here.
// The exact comparison is right because toolbarRatio was computed by the same expression.
void CWindow::ScaleChanged() {
    if (impl->DeviceScale() / Scale() != frame->toolbarRatio) UpdateToolbarImages();
}

bool CWindow::CreateToolbar(const CBitmap& strip, int cellWidth, int cellHeight,
                            const ToolbarButton* buttons, int count) {
    if (destroyed || !strip.IsValid() || buttons == nullptr || count <= 0 || cellWidth <= 0 ||
        cellHeight <= 0)
        return false;
    // Actions of the old toolbar go with it, so the lists that point to them are emptied before
    // new ones are added.
    if (frame->toolbar != nullptr) {
        frame->mainFrame->removeToolBar(frame->toolbar);
        delete frame->toolbar;
        frame->buttons.clear();
        frame->tips.clear();
    }
    auto* toolbar = new QToolBar(frame->mainFrame);
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    toolbar->setContextMenuPolicy(Qt::PreventContextMenu);
    toolbar->setFocusPolicy(Qt::NoFocus);
    frame->mainFrame->addToolBar(Qt::TopToolBarArea, toolbar);
    frame->toolbar = toolbar;
    // The strip is kept (its pixels are shared, not copied) to draw the icons again when the
    // scale changes.
    const PlatformSurface& source = *strip.Surface();
    frame->strip.image = source.image;
    frame->strip.alpha = source.alpha;
    frame->strip.width = source.width;
    frame->strip.height = source.height;
    frame->strip.scale = source.scale;
    frame->pictureFolder = source.pictureFolder;
    frame->pictureId = source.pictureId;
    frame->cellWidth = cellWidth;
    frame->cellHeight = cellHeight;
    for (int i = 0; i < count; ++i) {
        QAction* action = toolbar->addAction(QString());
        action->setCheckable(buttons[i].checkButton);
        int command = buttons[i].command;
        QObject::connect(action, &QAction::triggered, frame->mainFrame,
                         [this, command] { Send(Message::Command(command)); });
        // The toolbar's own focus policy does not reach its buttons; without this a click could
        // take the keyboard from the framebuffer.
        if (QWidget* widget = toolbar->widgetForAction(action)) widget->setFocusPolicy(Qt::NoFocus);
        frame->buttons.emplace_back(command, action);
        frame->tips.push_back(buttons[i].tip != nullptr ? Widen(buttons[i].tip) : QString());
    }
    // Back to the start scale for the measurement below, which needs the icons' final size set
    // first. The next layout shrinks the toolbar again where the room is short.
    frame->toolbarScale = frame->toolbarStartScale;
    UpdateToolbarImages();
    // What the toolbar adds around its icons; measured once, so that its scale depends on the
    // window's size alone.
    frame->toolbarExtra = toolbar->sizeHint().height() - toolbar->iconSize().height();
    frame->ShowKeys();
    return true;
}

void CWindow::EnableButton(int command, bool enabled) {
    if (QAction* action = frame->Button(command)) action->setEnabled(enabled);
}

void CWindow::CheckButton(int command, bool checked) {
    // Sends no command back: setChecked does not raise the triggered signal that the button is
    // connected to.
    if (QAction* action = frame->Button(command)) action->setChecked(checked);
}

bool CWindow::IsButtonEnabled(int command) const {
    QAction* action = frame->Button(command);
    return action != nullptr && action->isEnabled();
}

bool CWindow::IsButtonChecked(int command) const {
    QAction* action = frame->Button(command);
    return action != nullptr && action->isChecked();
}

// Replaces all shortcuts; a null or empty table just removes them and returns false. An unknown
// key also makes the result false, but the other keys of the table still work.
bool CWindow::SetAccelerators(const Accelerator* table, int count) {
    if (destroyed) return false;
    for (QShortcut* shortcut : frame->shortcuts) delete shortcut;
    frame->shortcuts.clear();
    frame->accelerators.clear();
    if (table != nullptr && count > 0) frame->accelerators.assign(table, table + count);
    frame->ShowKeys();
    if (table == nullptr || count <= 0) return false;
    bool all = true;
    for (int i = 0; i < count; ++i) {
        for (bool keypad : {false, true}) {
            // Only Enter exists twice for Qt, so it alone gets a second shortcut for the number
            // pad.
            if (keypad && table[i].key != KeyEnter) continue;
            QKeySequence sequence = ToKeySequence(table[i], keypad);
            if (sequence.isEmpty()) {
                all = false;
                continue;
            }
            auto* shortcut = new QShortcut(sequence, frame->mainFrame);
            // The keys work while this window is the active one, so they do not fire behind a
            // dialog.
            shortcut->setContext(Qt::WindowShortcut);
            shortcut->setAutoRepeat(true);
            int command = table[i].command;
            QObject::connect(shortcut, &QShortcut::activated, frame->mainFrame, [this, command] {
                // The notification lets the procedure tell a key from a menu item or button, which
                // send the same command without it.
                Send(Message::Command(command, NotifyAccelerator));
            });
            frame->shortcuts.push_back(shortcut);
        }
    }
    return all;
}

// A null handler switches dropping off again. A later call replaces both the handler and the
// extension.
void CWindow::AcceptFileDrops(const char* extension, FileDropHandler handler) {
    if (destroyed) return;
    frame->mainFrame->dropHandler = handler;
    frame->mainFrame->dropExtension = Widen(extension != nullptr ? extension : "");
    frame->mainFrame->setAcceptDrops(handler != nullptr);
}

// The procedure hears of the end while the window still works; only then is the flag set and are
// the timers stopped. Further calls do nothing.
void CWindow::Destroy() {
    if (destroyed) return;
    Message message;
    message.kind = MessageKind::Destroy;
    Send(message);
    destroyed = true;
    impl->StopTimers();
    Validate();
    impl->closed = true;
    // The widgets are hidden, not deleted, because this may run inside one of their own events,
    // such as the close event of the frame.
    frame->mainFrame->hide();
}

// Closing destroys the window unless the procedure handles Close itself and does not pass it on to
// here.
std::intptr_t DefaultWindowProcedure(CWindow& window, const Message& message) {
    if (message.kind == MessageKind::Close) window.Destroy();
    return 0;
}
