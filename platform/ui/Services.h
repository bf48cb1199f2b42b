#pragma once

// Small services of the desktop: sounds, the wait cursor, starting a program, one instance per
// user. All of them are for the main thread.

class CWindow;

// Plays a sound file (WAV) asynchronously. A missing or unreadable file, or a machine without
// sound output, plays nothing; there is no fallback sound. Returns at once.
void PlaySoundFile(const char* path);
// The desktop's default sound (a beep).
void PlayDefaultSound();

// Shows the wait cursor until the object goes away; nests, and the cursor shown before comes
// back at the end.
class CWaitCursor {
  public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};

// Starts a program as a separate process and does not wait for it. The arguments reach it
// exactly as given, one by one: no shell sees them. False when the program cannot be started.
bool StartProcess(const char* program, const char* const* arguments, int count);

// One running instance per user and name, through a local socket in the user's runtime
// folder ($XDG_RUNTIME_DIR, else the temporary folder with the user's id in the name; only the
// user may connect). Claim is true when this process is the first; then a later Claim from
// another process brings the front window of this one forward and hands its request text to
// the request handler. When another process holds the name, Claim asks it to come forward,
// hands it the request and is false. A socket left behind by a crashed process is cleaned away.
class CSingleInstance {
  public:
    using RequestHandler = void (*)(const char* request, void* context);

    CSingleInstance();
    ~CSingleInstance();
    CSingleInstance(const CSingleInstance&) = delete;
    CSingleInstance& operator=(const CSingleInstance&) = delete;

    // request: what a second start passes on to the first (may be null or empty).
    bool Claim(const char* name, const char* request = nullptr);
    // The window to bring forward when another start asks (may be null).
    void SetFrontWindow(CWindow* window);
    // Called on the main thread with the request of each later start that had one.
    void SetRequestHandler(RequestHandler handler, void* context);

    struct Impl;

  private:
    Impl* impl = nullptr;
};
