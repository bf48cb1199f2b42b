#pragma once

#include "base/ByteString.h"

// The desktop's clipboard, as text (UTF-8). Main thread only.
void SetClipboardText(const char* text);
// Empty when the clipboard holds no text.
CByteString ClipboardText();
