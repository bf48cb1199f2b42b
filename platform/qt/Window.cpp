#include "platform/ui/Window.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMenuBar>
#include <QMimeData>
#include <QShortcut>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <cmath>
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
        if (owner->IsDestroyed()) {
            event->accept();
            return;
        }
        Message message;
        message.kind = MessageKind::Close;
        owner->Send(message);
    }
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::ActivationChange && !owner->IsDestroyed()) {
            Message message;
            message.kind = MessageKind::Activate;
            message.id = isActiveWindow() ? 1 : 0;
            owner->Send(message);
        }
        QMainWindow::changeEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_F1) {
            owner->Send(Message::Help());
            return;
        }
        // Typing without Ctrl or Alt: printable characters and Backspace go to the procedure.
        const bool plain = (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0;
        const QString text = event->text();
        int character = 0;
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
        QTimer::singleShot(0, this, [self, paths] {
            for (const QString& path : paths) {
                if (self == nullptr || self->owner->IsDestroyed() || self->dropHandler == nullptr)
                    return;
                self->dropHandler(*self->owner, path.toUtf8().constData());
            }
        });
    }

  public:
    CWindow::FileDropHandler dropHandler = nullptr;
    QString dropExtension;

  private:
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
    return QKeySequence(key | modifiers);
}

}  // namespace

struct CWindow::Frame {
    MainFrame* mainFrame = nullptr;
    QToolBar* toolbar = nullptr;
    // The toolbar's strip as it was given, and the picture it was prepared from (id 0: none).
    PlatformSurface strip;
    QString pictureFolder;
    int pictureId = 0;
    int cellWidth = 0;
    int cellHeight = 0;
    std::vector<std::pair<int, QAction*>> buttons;
    std::vector<QShortcut*> shortcuts;

    QAction* Button(int command) const {
        for (const auto& [id, action] : buttons)
            if (id == command) return action;
        return nullptr;
    }
};

CWindow::CWindow() : frame(new Frame) {}

CWindow::~CWindow() {
    destroyed = true;
    impl->closed = true;
    delete frame;
}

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
    impl->SetFramebufferSize(clientWidth, clientHeight);
    auto* view = new FramebufferWidget(window.get(), &impl->surface, mainFrame);
    impl->view = view;
    impl->surface.view = view;
    impl->postTarget.store(view);
    mainFrame->setCentralWidget(view);
    mainFrame->setWindowTitle(Widen(title));
    mainFrame->layout()->setSizeConstraint(QLayout::SetFixedSize);
    mainFrame->setAttribute(Qt::WA_DeleteOnClose, false);
    Message message;
    message.kind = MessageKind::Create;
    window->Send(message);
    return window;
}

std::intptr_t CWindow::Dispatch(const Message& message) {
    if (destroyed && message.kind != MessageKind::Destroy) return 0;
    return procedure(*this, message);
}

void CWindow::Show() {
    if (destroyed) return;
    frame->mainFrame->show();
    if (impl->view != nullptr) impl->view->setFocus();
    // A window that appears needs its paint, as on the handheld.
    Invalidate(nullptr, false);
}

void CWindow::BringToFront() {
    if (destroyed) return;
    frame->mainFrame->show();
    frame->mainFrame->setWindowState(frame->mainFrame->windowState() & ~Qt::WindowMinimized);
    frame->mainFrame->raise();
    frame->mainFrame->activateWindow();
}

void CWindow::SetTitle(const char* title) {
    if (!destroyed) frame->mainFrame->setWindowTitle(Widen(title));
}

void CWindow::SetClientSize(int width, int height) {
    if (destroyed || width <= 0 || height <= 0) return;
    impl->SetFramebufferSize(width, height);
}

bool CWindow::CreateMenuBar(const MenuDefinition* menus, int count) {
    if (destroyed || menus == nullptr || count <= 0) return false;
    QMenuBar* bar = frame->mainFrame->menuBar();
    bar->clear();
    for (int m = 0; m < count; ++m) {
        QMenu* menu = bar->addMenu(Widen(menus[m].title).replace('&', QStringLiteral("&&")));
        for (int i = 0; i < menus[m].count; ++i) {
            const MenuItem& item = menus[m].items[i];
            if (item.command == 0) {
                menu->addSeparator();
                continue;
            }
            // Menu texts are plain: an ampersand is shown, never taken as a mnemonic.
            QAction* action = menu->addAction(Widen(item.text).replace('&', QStringLiteral("&&")));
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

void CWindow::UpdateToolbarImages() {
    if (frame->toolbar == nullptr || frame->strip.image.isNull()) return;
    double scale = Scale();
    double deviceScale = impl->DeviceScale();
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
        pixmap.setDevicePixelRatio(deviceScale / scale);
        frame->buttons[i].second->setIcon(QIcon(pixmap));
    }
}

void CWindow::ScaleChanged() {
    UpdateToolbarImages();
}

bool CWindow::CreateToolbar(const CBitmap& strip, int cellWidth, int cellHeight,
                            const ToolbarButton* buttons, int count) {
    if (destroyed || !strip.IsValid() || buttons == nullptr || count <= 0 || cellWidth <= 0 ||
        cellHeight <= 0)
        return false;
    if (frame->toolbar != nullptr) {
        frame->mainFrame->removeToolBar(frame->toolbar);
        delete frame->toolbar;
        frame->buttons.clear();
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
        if (QWidget* widget = toolbar->widgetForAction(action)) widget->setFocusPolicy(Qt::NoFocus);
        frame->buttons.emplace_back(command, action);
    }
    UpdateToolbarImages();
    return true;
}

void CWindow::EnableButton(int command, bool enabled) {
    if (QAction* action = frame->Button(command)) action->setEnabled(enabled);
}

void CWindow::CheckButton(int command, bool checked) {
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

bool CWindow::SetAccelerators(const Accelerator* table, int count) {
    if (destroyed) return false;
    for (QShortcut* shortcut : frame->shortcuts) delete shortcut;
    frame->shortcuts.clear();
    if (table == nullptr || count <= 0) return false;
    bool all = true;
    for (int i = 0; i < count; ++i) {
        for (bool keypad : {false, true}) {
            if (keypad && table[i].key != KeyEnter) continue;
            QKeySequence sequence = ToKeySequence(table[i], keypad);
            if (sequence.isEmpty()) {
                all = false;
                continue;
            }
            auto* shortcut = new QShortcut(sequence, frame->mainFrame);
            shortcut->setContext(Qt::WindowShortcut);
            shortcut->setAutoRepeat(true);
            int command = table[i].command;
            QObject::connect(shortcut, &QShortcut::activated, frame->mainFrame, [this, command] {
                Send(Message::Command(command, NotifyAccelerator));
            });
            frame->shortcuts.push_back(shortcut);
        }
    }
    return all;
}

void CWindow::AcceptFileDrops(const char* extension, FileDropHandler handler) {
    if (destroyed) return;
    frame->mainFrame->dropHandler = handler;
    frame->mainFrame->dropExtension = Widen(extension != nullptr ? extension : "");
    frame->mainFrame->setAcceptDrops(handler != nullptr);
}

void CWindow::Destroy() {
    if (destroyed) return;
    Message message;
    message.kind = MessageKind::Destroy;
    Send(message);
    destroyed = true;
    impl->StopTimers();
    Validate();
    impl->closed = true;
    frame->mainFrame->hide();
}

std::intptr_t DefaultWindowProcedure(CWindow& window, const Message& message) {
    if (message.kind == MessageKind::Close) window.Destroy();
    return 0;
}
