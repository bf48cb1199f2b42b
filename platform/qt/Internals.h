#pragma once

// What the Qt side of the platform shares between its files. Nothing here is seen by the
// application.

#include <QDialog>
#include <QEvent>
#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <QRegion>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <map>
#include <vector>

#include "platform/ui/Bitmap.h"
#include "platform/ui/WindowBase.h"

class FramebufferWidget;

// A surface that device contexts draw on: a bitmap's image or a window's framebuffer. For a
// window, every change is passed on so that the screen follows.
// A bitmap loaded from a file with partial transparency also keeps its alpha, one byte per
// pixel (empty when opaque), for the toolbar's icons; transfers go by the colour key alone.
// Drawing on the surface drops the alpha.
struct PlatformSurface {
    QImage image;
    std::vector<std::uint8_t> alpha;
    FramebufferWidget* view = nullptr;
    // With showAtOnce the screen is brought up to date before the call returns (drawing
    // outside painting, which a handler may follow with a sleep); otherwise at the next
    // turn of the message loop.
    void Changed(bool showAtOnce, const QRect& rect);
};

QImage::Format SurfaceFormat();

// Shows a framebuffer scaled by the zoom, nearest neighbour, and turns mouse and key events
// into messages for the window that owns it.
class FramebufferWidget : public QWidget {
  public:
    FramebufferWidget(CWindowBase* owner, PlatformSurface* surface, QWidget* parent);
    void Resize();
    // Screen rectangle of a framebuffer rectangle.
    QRect ToScreen(const QRect& rect) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

  private:
    Point ToFramebuffer(const QPointF& position) const;
    CWindowBase* owner;
    PlatformSurface* surface;
    bool stylusDown = false;
};

// Custom events of the windows.
inline constexpr QEvent::Type PaintRequestEvent = static_cast<QEvent::Type>(QEvent::User + 1);
inline constexpr QEvent::Type PostedMessageEvent = static_cast<QEvent::Type>(QEvent::User + 2);
inline constexpr QEvent::Type InvalidateEvent = static_cast<QEvent::Type>(QEvent::User + 3);

class PostedEvent : public QEvent {
  public:
    PostedEvent(QEvent::Type type, int id, std::intptr_t value, QRect rect, bool flag)
        : QEvent(type), id(id), value(value), rect(rect), flag(flag) {}
    int id;
    std::intptr_t value;
    QRect rect;
    bool flag;
};

struct CWindowBase::Impl {
    CWindowBase* owner = nullptr;
    PlatformSurface surface;
    QPointer<QWidget> topLevel;        // the QMainWindow or QDialog
    QPointer<FramebufferWidget> view;  // shows the framebuffer
    // The view for events posted from other threads; cleared before the view goes away.
    std::atomic<QObject*> postTarget{nullptr};
    QRegion updateRegion;
    QRegion eraseRegion;
    bool paintPosted = false;
    bool closed = false;  // nothing more is delivered
    std::map<int, QTimer*> timers;

    void SetFramebufferSize(int width, int height);
    void AddToRegion(const QRect& rect, bool erase);
    void DeliverPaint();
    std::intptr_t Deliver(const Message& message);
    void StopTimers();
};

// The widget behind a window or dialog, for parents of modal boxes. Null for null.
QWidget* WidgetOf(CWindowBase* window);

// Gives the keyboard back to the owner of a modal window that has just closed.
void ReturnFocusTo(QWidget* owner);

// Dialog units to handheld pixels.
int DialogUnitsToPixelsX(int units);
int DialogUnitsToPixelsY(int units);
// The font the dialogs and the default text use, at a pixel size.
QFont PlatformFont(int pixelSize, bool bold);
inline constexpr int DefaultFontPixels = 11;
