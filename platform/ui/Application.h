#pragma once

// The platform's windowing API, in our own words (no Qt type appears in it):
//   Application.h    start, message loop, zoom, the handheld's screen area
//   Geometry.h       points, rectangles, colours, the transparent colour
//   Bitmap.h         off-screen bitmaps (loaded from files, memory or pixels)
//   DeviceContext.h  pens, brushes, rectangles, polygons, polylines, text, block transfers
//   Message.h        the messages that procedures receive, notification codes
//   WindowBase.h     framebuffer, update region and paint, timers, posted messages
//   Window.h         the main window with menu bar, toolbar and accelerators
//   Dialog.h         modal dialogs built from templates, controls by id
//   MessageBox.h     the program's message box
//   FileDialog.h     open and save dialogs
//   Services.h       sounds, wait cursor, starting a program, one instance per user
// Everything runs on the main thread, except CWindowBase::Post and Invalidate and
// ShowMessageBox, which any thread may call. Sizes and points are logical units, the
// handheld's pixels; each window draws them at its scale (WindowBase.h), which starts at the
// zoom, with the framebuffer at the screen's own pixel size.

#include "platform/ui/Geometry.h"

// The platform's start and message loop. Exactly one object exists while the program uses
// windows; it is made first thing in main, from main's arguments (which must outlive it), and
// destroyed after the last window.
class CPlatformApplication {
  public:
    CPlatformApplication(int& argc, char** argv);
    ~CPlatformApplication();
    CPlatformApplication(const CPlatformApplication&) = delete;
    CPlatformApplication& operator=(const CPlatformApplication&) = delete;

    // Runs the message loop until PostQuit and returns its code. A quit posted before the loop
    // runs ends it at once.
    int Run();
};

// Ends the message loop with the code (from the main thread).
void PostQuit(int code);
// Handles waiting messages for the given time, then returns: for tests and start-up code that
// wants the screen up to date. Not for use inside handlers.
void PumpMessages(int milliseconds);
// Handles messages until done(context) is true or the time runs out; true when it became true.
bool PumpMessagesUntil(bool (*done)(void* context), void* context, int timeoutMilliseconds);

// The zoom: the scale new windows start at (screen pixels per logical unit). By default
// the largest whole factor at which a handheld screen (240 × 320) fits on the desktop's
// available area; SetZoom overrides it (values below 1 count as 1, above 8 as 8). Set it before
// the first window is made.
int Zoom();
void SetZoom(int zoom);

// The handheld's visible desktop area below its title bar, in framebuffer pixels:
// (0, 0, 240, 294). The main window takes its size from it.
Rect VisibleDesktopArea();

// True when the calling thread is the one that runs the message loop.
bool IsMainThread();
