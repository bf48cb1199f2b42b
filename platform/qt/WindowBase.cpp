#include "platform/ui/WindowBase.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QThread>
#include <cmath>

#include "platform/qt/Internals.h"
#include "platform/ui/Application.h"

namespace {

QRect ToQRect(const Rect& r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}
Rect FromQRect(const QRect& r) {
    return r.isEmpty() ? Rect{} : Rect{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

// Floor division, so that points just left of or above the client area stay negative.
int DivideDown(double value, int zoom) {
    return static_cast<int>(std::floor(value / zoom));
}

}  // namespace

void PlatformSurface::Changed(bool showAtOnce, const QRect& rect) {
    alpha.clear();
    if (view == nullptr) return;
    if (showAtOnce && view->isVisible()) {
        view->repaint(view->ToScreen(rect));
    } else {
        view->update(view->ToScreen(rect));
    }
}

// ---- FramebufferWidget

FramebufferWidget::FramebufferWidget(CWindowBase* owner, PlatformSurface* surface, QWidget* parent)
    : QWidget(parent), owner(owner), surface(surface) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    Resize();
}

void FramebufferWidget::Resize() {
    int zoom = Zoom();
    setFixedSize(surface->image.width() * zoom, surface->image.height() * zoom);
}

QRect FramebufferWidget::ToScreen(const QRect& rect) const {
    int zoom = Zoom();
    return QRect(rect.x() * zoom, rect.y() * zoom, rect.width() * zoom, rect.height() * zoom);
}

void FramebufferWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Nearest neighbour at a whole zoom keeps every framebuffer pixel a crisp square.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(rect(), surface->image);
}

Point FramebufferWidget::ToFramebuffer(const QPointF& position) const {
    int zoom = Zoom();
    return Point{DivideDown(position.x(), zoom), DivideDown(position.y(), zoom)};
}

void FramebufferWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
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
            impl->paintPosted = false;
            impl->DeliverPaint();
            return true;
        case InvalidateEvent: {
            auto* posted = static_cast<PostedEvent*>(event);
            impl->AddToRegion(posted->id == 1 ? impl->surface.image.rect() : posted->rect,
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

void CWindowBase::Impl::SetFramebufferSize(int width, int height) {
    QImage image(width, height, SurfaceFormat());
    image.fill(Qt::white);
    if (!surface.image.isNull()) {
        QPainter painter(&image);
        painter.drawImage(0, 0, surface.image);
    }
    surface.image = image;
    if (view != nullptr) view->Resize();
}

void CWindowBase::Impl::AddToRegion(const QRect& rect, bool erase) {
    QRect area = rect.intersected(surface.image.rect());
    if (area.isEmpty() || closed) return;
    updateRegion += area;
    if (erase) eraseRegion += area;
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
    for (const QRect& part : erase) context.FillRect(FromQRect(part), White);
    context.SetClip(FromQRect(bounds));
    Message message;
    message.kind = MessageKind::Paint;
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
}

CWindowBase::~CWindowBase() {
    impl->postTarget.store(nullptr);
    impl->closed = true;
    impl->StopTimers();
    delete impl->topLevel.data();
    delete impl;
}

Rect CWindowBase::ClientRect() const {
    return Rect{0, 0, impl->surface.image.width(), impl->surface.image.height()};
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
    impl->AddToRegion(rect != nullptr ? ToQRect(*rect) : impl->surface.image.rect(), erase);
}

void CWindowBase::Validate() {
    impl->updateRegion = QRegion();
    impl->eraseRegion = QRegion();
}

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
    QObject* target = impl->postTarget.load();
    if (target == nullptr) return;
    QCoreApplication::postEvent(target,
                                new PostedEvent(PostedMessageEvent, id, value, QRect(), false));
}

bool CWindowBase::IsVisible() const {
    return impl->topLevel != nullptr && impl->topLevel->isVisible();
}
