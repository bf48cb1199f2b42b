#pragma once

#include "base/ByteString.h"

class CDialog;

// The small control functions that the dialogs share.

// The longest text, in characters, that a dialog reads from a control.
inline constexpr int DialogTextLimit = 511;

// Inverts a check box and returns its new state.
bool ToggleCheckBox(CDialog& dialog, int id);
// A control's text, cut to DialogTextLimit characters (never inside a character).
CByteString GetDialogText(const CDialog& dialog, int id);
// Sets a control's text; with select, chooses instead the combo-box entry that begins with
// the text, searching from the second entry and wrapping round to the first.
void SetDialogText(CDialog& dialog, int id, const char* text, bool select);
