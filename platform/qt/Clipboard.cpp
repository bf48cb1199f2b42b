/*
 * Puts text on the desktop's clipboard and reads it back; without a clipboard, setting does
 * nothing and reading gives an empty string.
 */
#include "platform/ui/Clipboard.h"

#include <QApplication>
#include <QClipboard>

#include "platform/qt/Text.h"

void SetClipboardText(const char* text) {
    if (QGuiApplication::clipboard() == nullptr) return;
    QGuiApplication::clipboard()->setText(Widen(text != nullptr ? text : ""));
}

CByteString ClipboardText() {
    if (QGuiApplication::clipboard() == nullptr) return CByteString();
    return Narrow(QGuiApplication::clipboard()->text());
}
