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
#include <cmath>
#include <map>
#include <vector>

#include "platform/ui/Bitmap.h"
#include "platform/ui/WindowBase.h"

class FramebufferWidget;
class QMessageBox;

// A surface that device contexts draw on: a bitmap's image or a window's framebuffer. For a
// window, every change is passed on so that the screen follows.
// A bitmap loaded from a file with partial transparency also keeps its alpha, one byte per
// pixel (empty when opaque), for the toolbar's icons and for soft piece edges at scales above
// 1; at scale 1 transfers go by the colour key alone. Drawing on the surface drops the alpha.
//
// Sizes: width and height are logical units (the handheld's pixels), the coordinates of every
// drawing call; the image holds them at the scale, scale device pixels per unit, so that
// drawing happens at the size it is seen. Logical edge v lies on device pixel edge
// ToDevice(v, scale); at scale 1 both are the same.
struct PlatformSurface {
    QImage image;
    int width = 0;
    int height = 0;
    double scale = 1.0;
    std::vector<std::uint8_t> alpha;
    FramebufferWidget* view = nullptr;
    // The picture a bitmap was prepared from (CBitmap::LoadPicture), so that it can be
    // prepared again at another scale; id 0 for none.
    QString pictureFolder;
    int pictureId = 0;

    // Takes the image at the scale; the logical size follows from it.
    void Adopt(QImage device, double newScale);
    bool IsUnscaled() const { return scale == 1.0; }
    // With showAtOnce the screen is brought up to date before the call returns (drawing
    // outside painting, which a handler may follow with a sleep); otherwise at the next
    // turn of the message loop. The rectangle is in device pixels.
    void Changed(bool showAtOnce, const QRect& deviceRect);
};

QImage::Format SurfaceFormat();

// The device pixel edge of a logical edge at a scale (rounded to the nearest, halves up), so
// that neighbouring logical rectangles tile the device without gaps or overlaps.
inline int ToDevice(int value, double scale) {
    return scale == 1.0 ? value : static_cast<int>(std::floor(value * scale + 0.5));
}
// The device pixels of a logical rectangle (left, top, right, bottom exclusive).
QRect ToDeviceRect(int left, int top, int right, int bottom, double scale);
// The smallest logical rectangle that holds a device rectangle.
QRect ToLogicalRect(const QRect& device, double scale);
// The device size of a logical size; never below 1 for a positive size.
int DeviceLength(int length, double scale);

// Shows a framebuffer, whose image already has the screen's pixel size (the window's scale
// times the device pixel ratio), one image pixel on one screen pixel, and turns mouse and key
// events into messages for the window that owns it, their points divided by the scale.
class FramebufferWidget : public QWidget {
  public:
    FramebufferWidget(CWindowBase* owner, PlatformSurface* surface, QWidget* parent);
    // Takes the size of the framebuffer at the window's scale.
    void Resize();
    // The widget's rectangle of a device rectangle of the framebuffer.
    QRect ToScreen(const QRect& deviceRect) const;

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
    bool rescalePosted = false;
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
    // Screen pixels (device independent) per logical unit; the framebuffer has this times
    // the screen's device pixel ratio.
    double scale = 1.0;

    // A framebuffer of the logical size at the window's scale; what fits of the old one is
    // kept (scaled when the scale changed), the rest is white.
    void SetFramebufferSize(int width, int height);
    double DeviceScale() const;
    void AddToRegion(const QRect& rect, bool erase);
    void DeliverPaint();
    std::intptr_t Deliver(const Message& message);
    void StopTimers();
};

// The widget behind a window or dialog, for parents of modal boxes. Null for null.
QWidget* WidgetOf(CWindowBase* window);

// Gives the keyboard back to the owner of a modal window that has just closed.
void ReturnFocusTo(QWidget* owner);

// Where a main window shows its client area (of client size, in units) in the room it has:
// scaled to fit and keeping its shape, never below scale 1; the moves pane gets the room to
// spare at the right when that is at least paneMinimumUnits times the scale (else pane is
// empty and the client area stands in the middle).
struct ClientLayout {
    double scale = 1.0;
    QRect view;
    QRect pane;
};
ClientLayout FitClient(const QSize& client, const QSize& available, int paneMinimumUnits);

// The scale of the toolbar above a main window's client area (of client size, in units), from
// the room the two share (the toolbar's height and the client area's together): the start
// scale while the client area still shows at least at it below a toolbar of that scale, else
// the one scale at which the toolbar (extra pixels and a cell of cellHeight units) and the
// client area both fit the room, at most the width's scale and never below 1. It depends on
// the room alone, so the toolbar's new height cannot change it again.
double FitToolbar(const QSize& client, const QSize& room, int cellHeight, int extra,
                  double startScale);

// The scale the main window shows its client area at (its zoom before it is laid out): the
// scale of the text of message boxes, file dialogs and dialogs.
double MainWindowScale();
void SetMainWindowScale(double scale);
// The program's text at a scale: DefaultFontPixels client units, rounded to whole pixels, as
// the panel draws it. Dialogs, lists, the moves pane, message boxes and file dialogs use it.
int FontPixelsAt(double scale);
QFont PlatformFontAt(double scale);
// The scale of a window opened over owner: a dialog's own (smaller than the main window's
// where it had to fit on the screen), else the main window's.
double ScaleOver(CWindowBase* owner);

// Gives a modal window that is not shown yet the size it was given, else its size hint (never
// larger than the room over the owner), and puts it over the middle of the owner's window, on
// the screen.
void PlaceOver(QWidget* window, QWidget* owner);
// A message box's text and buttons at a scale, and a width that leaves room for the whole
// caption beside the title bar's buttons: a short text alone would make the box too narrow
// for it. For a box whose buttons are all added.
void FitBoxToScale(QMessageBox& box, double scale);

// The largest size a modal window over owner's window (null: over the middle of the primary
// screen) may have: the available area of that screen less its title bar and frame.
QSize RoomOver(QWidget* owner);

// Dialog units to handheld pixels.
int DialogUnitsToPixelsX(int units);
int DialogUnitsToPixelsY(int units);
// The font the dialogs and the default text use, at a pixel size.
QFont PlatformFont(int pixelSize, bool bold);
inline constexpr int DefaultFontPixels = 11;
