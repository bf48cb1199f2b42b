/*
 * Shows an off-screen picture in a Qt widget and turns Qt events into messages for a window
 * object. Callers work in units; the image is kept in device pixels, and the widget between them
 * in Qt's own coordinates. Invalidated areas gather in a region until a posted event, or
 * UpdateNow, turns them into one Paint message. Mouse, timer and posted events become messages
 * too, and all of them pass through Send to the owner's Dispatch until the window is closed.
 * Invalidate and Post can start on other threads by way of Qt's event queue; the rest touches
 * shared state without locks and belongs on the main thread.
 */
#include "platform/ui/WindowBase.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "platform/qt/Internals.h"
#include "platform/ui/Application.h"

namespace {

QRect ToQRect(const Rect& r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}
Rect FromQRect(const QRect& r) {
    // QRect::right() is the last column inside, while Rect's right edge lies one past it: a QRect
    // at left 10 with width 5 has right() 14 and becomes 10 to 15.
    return r.isEmpty() ? Rect{} : Rect{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

// Floor division, so that points just left of or above the client area stay negative.
int DivideDown(double value, double scale) {
    // At scale 2, x = -1 gives -0.5 and so -1; a bare cast would give 0, a point inside the
    // window.
    return static_cast<int>(std::floor(value / scale));
}

// The scales a window accepts: from a quarter to sixteen screen pixels per unit.
constexpr double MinimumScale = 0.25;
constexpr double MaximumScale = 16.0;

}  // namespace

void PlatformSurface::Changed(bool showAtOnce, const QRect& deviceRect) {
    alpha.clear();
    if (view == nullptr) return;
    // repaint() draws before it returns, while update() waits for the event loop and merges with
    // other requests.
    if (showAtOnce && view->isVisible()) {
        view->repaint(view->ToScreen(deviceRect));
    } else {
        view->update(view->ToScreen(deviceRect));
    }
}

// ---- FramebufferWidget

FramebufferWidget::FramebufferWidget(CWindowBase* owner, PlatformSurface* surface, QWidget* parent)
    : QWidget(parent), owner(owner), surface(surface) {
    // Qt no longer clears the background before a paint, so paintEvent has to cover the whole
    // widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    Resize();
}

void FramebufferWidget::Resize() {
    double scale = owner->Scale();
    // The pixel ratio is left out here, because Qt applies it to widget sizes itself.
    setFixedSize(DeviceLength(surface->width, scale), DeviceLength(surface->height, scale));
}

// Converts image pixels to widget coordinates, rounding outwards so that no partly touched pixel
// is missed. At ratio 1.5, columns 1 to 3 give floor(0.67) = 0 and ceil(2.67) = 3, a width of 3.
QRect FramebufferWidget::ToScreen(const QRect& deviceRect) const {
    if (deviceRect.isEmpty()) return QRect();
    double ratio = owner->Internals()->DeviceScale() / owner->Scale();
    if (ratio == 1.0) return deviceRect;
    int left = static_cast<int>(std::floor(deviceRect.left() / ratio));
    int top = static_cast<int>(std::floor(deviceRect.top() / ratio));
    int right = static_cast<int>(std::ceil((deviceRect.right() + 1) / ratio));
    int bottom = static_cast<int>(std::ceil((deviceRect.bottom() + 1) / ratio));
    return QRect(left, top, right - left, bottom - top);
}

void FramebufferWidget::paintEvent(QPaintEvent*) {
    // On a screen of another pixel ratio (the window was moved) the framebuffer is made anew
    // at that screen's size, at the next turn of the message loop.
    if (!rescalePosted && owner->Internals()->DeviceScale() != surface->scale) {
        // Further paints before the timer fires do not queue a second rescale. With the widget as
        // its context, the call is dropped if the widget is destroyed first.
        rescalePosted = true;
        QTimer::singleShot(0, this, [this] {
            rescalePosted = false;
            owner->SetScale(owner->Scale());
        });
    }
    QPainter painter(this);
    // The framebuffer has the screen's pixel size already: one image pixel per screen pixel.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    double ratio = owner->Internals()->DeviceScale() / owner->Scale();
    QRectF target(0, 0, surface->image.width() / ratio, surface->image.height() / ratio);
    painter.drawImage(target, surface->image);
    // A framebuffer that has not yet followed a new size leaves no garbage beside it.
    QRegion rest = QRegion(rect()) - target.toAlignedRect();
    for (const QRect& part : rest) painter.fillRect(part, Qt::white);
}

// The result is in units, like ClientRect, not in image pixels. It may be negative or beyond the
// client area during a drag.
Point FramebufferWidget::ToFramebuffer(const QPointF& position) const {
    double scale = owner->Scale();
    return Point{DivideDown(position.x(), scale), DivideDown(position.y(), scale)};
}

void FramebufferWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // Moves and releases are ignored unless a press was seen here first, so a StylusUp always
    // follows a StylusDown.
    stylusDown = true;
    Message message;
    message.kind = MessageKind::StylusDown;
    message.point = ToFramebuffer(event->position());
    owner->Send(message);
}

void FramebufferWidget::mouseMoveEvent(QMouseEvent* event) {
    // The widget keeps the mouse while the button is held, so moves outside arrive too.
    if (!stylusDown || (event->buttons() & Qt::LeftButton) == 0) return;
    Message message;
    message.kind = MessageKind::StylusMove;
    message.point = ToFramebuffer(event->position());
    owner->Send(message);
}

void FramebufferWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !stylusDown) return;
    stylusDown = false;
    Message message;
    message.kind = MessageKind::StylusUp;
    message.point = ToFramebuffer(event->position());
    owner->Send(message);
}

bool FramebufferWidget::event(QEvent* event) {
    CWindowBase::Impl* impl = owner->Internals();
    switch (static_cast<int>(event->type())) {
        case PaintRequestEvent:
            // Cleared before the paint, so that an Invalidate from inside the Paint handler posts
            // a new event; cleared afterwards, that area would wait with nothing on its way to
            // paint it.
            impl->paintPosted = false;
            impl->DeliverPaint();
            return true;
        case InvalidateEvent: {
            auto* posted = static_cast<PostedEvent*>(event);
            // The full size is read on arrival, so a resize since the event was posted is covered.
            impl->AddToRegion(posted->id == 1
                                  ? QRect(0, 0, impl->surface.width, impl->surface.height)
                                  : posted->rect,
                              posted->flag);
            return true;
        }
        case PostedMessageEvent: {
            auto* posted = static_cast<PostedEvent*>(event);
            Message message;
            message.kind = MessageKind::Posted;
            message.id = posted->id;
            message.value = posted->value;
            owner->Send(message);
            return true;
        }
        default:
            return QWidget::event(event);
    }
}

// ---- CWindowBase::Impl

double CWindowBase::Impl::DeviceScale() const {
    // Gives image pixels per unit: scale 2 on a screen of ratio 1.5 makes 3. Until there is a view
    // the primary screen stands in for its screen.
    double ratio = 1.0;
    if (view != nullptr)
        ratio = view->devicePixelRatioF();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        ratio = screen->devicePixelRatio();
    return scale * (ratio > 0 ? ratio : 1.0);
}

void CWindowBase::Impl::SetFramebufferSize(int width, int height) {
    double deviceScale = DeviceScale();
    QImage image(DeviceLength(width, deviceScale), DeviceLength(height, deviceScale),
                 SurfaceFormat());
    image.fill(Qt::white);
    if (!surface.image.isNull()) {
        QPainter painter(&image);
        // At an equal scale the old pixels are copied unchanged from the top left corner: a larger
        // image stays white at the right and bottom, a smaller one crops.
        if (surface.scale == deviceScale) {
            painter.drawImage(0, 0, surface.image);
        } else {
            // Until the next paint, the old picture at the new size is better than white.
            painter.drawImage(
                QRectF(0, 0, surface.width * deviceScale, surface.height * deviceScale),
                surface.image);
        }
    }
    // The old width and height were needed for the stretch above, so they are replaced only now;
    // the view resizes last because it reads the new ones.
    surface.Adopt(image, deviceScale);
    surface.width = width;
    surface.height = height;
    if (view != nullptr) view->Resize();
}

void CWindowBase::Impl::AddToRegion(const QRect& rect, bool erase) {
    QRect area = rect.intersected(QRect(0, 0, surface.width, surface.height));
    if (area.isEmpty() || closed) return;
    updateRegion += area;
    if (erase) eraseRegion += area;
    // One event serves all areas added before it arrives. Without a view the area is still
    // recorded, and UpdateNow can deliver it.
    if (!paintPosted && view != nullptr) {
        paintPosted = true;
        QCoreApplication::postEvent(view, new QEvent(PaintRequestEvent));
    }
}

void CWindowBase::Impl::DeliverPaint() {
    if (updateRegion.isEmpty() || closed) return;
    QRect bounds = updateRegion.boundingRect();
    QRegion erase = eraseRegion;
    // The region is emptied first, so that whatever the handler invalidates paints again.
    updateRegion = QRegion();
    eraseRegion = QRegion();
    CDeviceContext context(&surface);
    // Erasing comes before the clip and covers the exact parts. The clip is their bounding box
    // together with the other invalid areas: 10 by 10 squares at (0, 0) and (90, 90) open 100 by
    // 100, where the pixels between keep their old content.
    for (const QRect& part : erase) context.FillRect(FromQRect(part), White);
    context.SetClip(FromQRect(bounds));
    Message message;
    message.kind = MessageKind::Paint;
    // The context lives on this stack frame, so a handler must not keep the pointer after it
    // returns.
    message.context = &context;
    message.updateRect = FromQRect(bounds);
    owner->Send(message);
}

std::intptr_t CWindowBase::Impl::Deliver(const Message& message) {
    if (closed) return 0;
    return owner->Dispatch(message);
}

void CWindowBase::Impl::StopTimers() {
    for (auto& [id, timer] : timers) {
        timer->stop();
        timer->deleteLater();
    }
    timers.clear();
}

QWidget* WidgetOf(CWindowBase* window) {
    if (window == nullptr || window->Internals() == nullptr) return nullptr;
    return window->Internals()->topLevel;
}

// ---- CWindowBase

CWindowBase::CWindowBase() : impl(new Impl) {
    impl->owner = this;
    // Holds the starting scale to the range SetScale accepts: a zoom of 0.1 becomes 0.25.
    impl->scale = std::clamp(static_cast<double>(Zoom()), MinimumScale, MaximumScale);
}

CWindowBase::~CWindowBase() {
    impl->postTarget.store(nullptr);
    // Set before the widgets are deleted, so that events raised on the way down get 0 from Deliver
    // and do not reach Dispatch. The Impl goes last because the widgets' code reads it.
    impl->closed = true;
    impl->StopTimers();
    delete impl->topLevel.data();
    delete impl;
}

Rect CWindowBase::ClientRect() const {
    return Rect{0, 0, impl->surface.width, impl->surface.height};
}

double CWindowBase::Scale() const {
    return impl->scale;
}

bool CWindowBase::SetScale(double scale) {
    // Written as a negation so that NaN, which fails both comparisons, is refused as well.
    if (!(scale >= MinimumScale && scale <= MaximumScale)) return false;
    // An unchanged scale is not enough to stop here: moving from ratio 1 to 2 at scale 1 leaves
    // the surface at 1 while DeviceScale gives 2, and paintEvent relies on this call to rebuild
    // it.
    if (scale == impl->scale && impl->surface.scale == impl->DeviceScale()) return true;
    impl->scale = scale;
    if (!impl->surface.image.isNull())
        impl->SetFramebufferSize(impl->surface.width, impl->surface.height);
    ScaleChanged();
    Invalidate(nullptr, false);
    return true;
}

void CWindowBase::Invalidate(const Rect* rect, bool erase) {
    if (!IsMainThread()) {
        // The framebuffer's size is the main thread's business: id 1 means the whole of it.
        QObject* target = impl->postTarget.load();
        if (target != nullptr)
            QCoreApplication::postEvent(
                target, new PostedEvent(InvalidateEvent, rect == nullptr ? 1 : 0, 0,
                                        rect != nullptr ? ToQRect(*rect) : QRect(), erase));
        return;
    }
    impl->AddToRegion(
        rect != nullptr ? ToQRect(*rect) : QRect(0, 0, impl->surface.width, impl->surface.height),
        erase);
}

// A paint event already posted stays in the queue, finds the region empty and sends no Paint.
void CWindowBase::Validate() {
    impl->updateRegion = QRegion();
    impl->eraseRegion = QRegion();
}

// Empty at the start of a Paint handler, since DeliverPaint has taken the region by then; the
// handler finds its area in the message's updateRect.
Rect CWindowBase::UpdateRect() const {
    return FromQRect(impl->updateRegion.boundingRect());
}

void CWindowBase::UpdateNow() {
    impl->DeliverPaint();
}

CDeviceContext CWindowBase::DeviceContext() {
    return CDeviceContext(&impl->surface, true);
}

bool CWindowBase::SetTimer(int id, int periodMilliseconds) {
    if (periodMilliseconds < 1 || impl->closed || impl->view == nullptr) return false;
    auto found = impl->timers.find(id);
    QTimer* timer = nullptr;
    if (found != impl->timers.end()) {
        // A known id keeps its QTimer and its single connection; start() below restarts the
        // countdown with the new period.
        timer = found->second;
    } else {
        timer = new QTimer(impl->view);
        timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer, &QTimer::timeout, impl->view, [this, id] {
            Message message;
            message.kind = MessageKind::Timer;
            message.id = id;
            Send(message);
        });
        impl->timers[id] = timer;
    }
    timer->start(periodMilliseconds);
    return true;
}

void CWindowBase::KillTimer(int id) {
    auto found = impl->timers.find(id);
    if (found == impl->timers.end()) return;
    found->second->stop();
    // Deletion is left to the event loop, so a window can kill a timer while handling that timer's
    // own message.
    found->second->deleteLater();
    impl->timers.erase(found);
}

bool CWindowBase::HasTimer(int id) const {
    return impl->timers.count(id) != 0;
}

std::intptr_t CWindowBase::Send(const Message& message) {
    return impl->Deliver(message);
}

void CWindowBase::Post(int id, std::intptr_t value) {
    // Even on the main thread the message is not handled within this call: it comes back through
    // FramebufferWidget::event as a Posted message. With no target it is dropped silently.
    QObject* target = impl->postTarget.load();
    if (target == nullptr) return;
    QCoreApplication::postEvent(target,
                                new PostedEvent(PostedMessageEvent, id, value, QRect(), false));
}

bool CWindowBase::IsVisible() const {
    return impl->topLevel != nullptr && impl->topLevel->isVisible();
}
