#pragma once

class CWindowBase;

// The program's message box: modal, captioned "Pawnwise light", the text shown as plain text,
// one OK button. The owner (may be null) is blocked while it is open. From a thread other
// than the main thread the box is shown by the main thread and the caller waits for it: that
// thread must not be one the main thread is waiting for (a polling wait on the main thread
// handles no messages, so both would wait for ever). Returns CommandOk when closed.
int ShowMessageBox(CWindowBase* owner, const char* text);

// A question with Yes and No; true for Yes. Same caption and rules.
bool AskYesNo(CWindowBase* owner, const char* text);

// A confirmation with OK and Cancel; true for OK (Escape and the close box mean Cancel). Same
// caption and rules.
bool AskOkOrCancel(CWindowBase* owner, const char* text);

// The caption of every message box.
inline constexpr const char* MessageBoxCaption = "Pawnwise light";
