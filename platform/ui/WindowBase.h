#pragma once

#include <cstdint>

#include "platform/ui/DeviceContext.h"
#include "platform/ui/Message.h"

struct PlatformSurface;

// What main windows and dialogs share: a framebuffer of the client area, whose size and
// coordinates are logical units (the handheld's pixels) and whose pixels have the screen's own
// size (the window's scale times the screen's device pixel ratio); an update region with one
// coalesced paint message; timers by id; posted messages. Everything runs on the main thread
// except where a call says otherwise.
//
// Painting: Invalidate adds a rectangle to the update region and, when the region was empty,
// posts one paint message; any number of invalidations before it is handled give one Paint
// message whose updateRect is the bounding rectangle of the region. The region is emptied just
// before the Paint message is delivered, so invalidations made while painting cause another
// paint. With erase, the invalidated part is filled white before the paint.
class CWindowBase {
  public:
    CWindowBase(const CWindowBase&) = delete;
    CWindowBase& operator=(const CWindowBase&) = delete;
    virtual ~CWindowBase();

    // (0, 0, width, height) of the framebuffer, in logical units.
    Rect ClientRect() const;

    // The scale: screen pixels (device independent, as the desktop counts them) per logical
    // unit, any factor from 0.25 to 16; a new window starts at the zoom (Application.h).
    // SetScale makes the framebuffer anew at the new device size (logical size unchanged,
    // the old picture scaled until the paint), resizes the view to the client size times the
    // scale, and invalidates the whole client area; bitmaps drawn at the old scale should be
    // prepared again (a context's Scale says which). Stylus points keep reaching the procedure
    // in logical units (divided by the scale). False, and nothing changes, for a factor out
    // of range.
    bool SetScale(double scale);
    double Scale() const;

    // Null means the whole client area. May be called from any thread (from another thread it
    // takes effect on the main thread shortly after).
    void Invalidate(const Rect* rect, bool erase);
    void Invalidate(const Rect& rect, bool erase) { Invalidate(&rect, erase); }
    // Empties the update region without painting.
    void Validate();
    // The bounding rectangle of the update region (empty when nothing waits for paint).
    Rect UpdateRect() const;
    // Delivers the pending paint now, if the region is not empty.
    void UpdateNow();

    // A context that draws straight into the framebuffer, outside of painting; the screen
    // follows at once. It must not outlive the window.
    CDeviceContext DeviceContext();

    // Starts (or restarts with the new period) the timer with this id; each period delivers a
    // Timer message. False for a period below 1.
    bool SetTimer(int id, int periodMilliseconds);
    void KillTimer(int id);
    bool HasTimer(int id) const;

    // Calls the procedure now with the message and returns its result (like a direct send).
    std::intptr_t Send(const Message& message);
    // Queues a Posted message with id and value; safe from any thread while the window exists.
    void Post(int id, std::intptr_t value);

    // One pointer the application may hang on the window (its own state); not owned.
    void SetUserData(void* data) { userData = data; }
    void* UserData() const { return userData; }

    // Whether the window is on the screen.
    bool IsVisible() const;

    struct Impl;
    Impl* Internals() const { return impl; }

  protected:
    CWindowBase();
    // Hands a message to the procedure of the concrete window.
    virtual std::intptr_t Dispatch(const Message& message) = 0;
    // After the scale changed, before the repaint: what the window shows besides the
    // framebuffer (the toolbar's images) follows it.
    virtual void ScaleChanged() {}

    Impl* impl = nullptr;

  private:
    friend struct Impl;
    void* userData = nullptr;
};
