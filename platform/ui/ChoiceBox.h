#pragma once

#include <vector>

class CWindowBase;

// A question with buttons of its own, captioned like every message box ("Pawnwise light"),
// the text plain. Returns the index of the button pressed; the first is the default, and
// Escape or the close box press the last one (of two or more). -1 when no button was pressed.
// Main thread only.
int AskChoice(CWindowBase* owner, const char* text, const std::vector<const char*>& buttons);
