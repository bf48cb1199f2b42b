#include "platform/ui/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>

#include "platform/qt/Internals.h"
#include "platform/qt/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Message.h"

namespace {

// Shows the box on the main thread; a caller on another thread waits until it is closed.
int RunBox(CWindowBase* owner, const char* text, QMessageBox::StandardButtons buttons) {
    QString wide = Widen(text);
    auto show = [owner, wide, buttons]() -> int {
        QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(MessageBoxCaption), wide, buttons,
                        WidgetOf(owner));
        // Texts come from files and engines: never read them as markup.
        box.setTextFormat(Qt::PlainText);
        box.setWindowModality(Qt::ApplicationModal);
        int answer = box.exec();
        box.hide();
        ReturnFocusTo(WidgetOf(owner));
        return answer == QMessageBox::Yes || answer == QMessageBox::Ok ? 1 : 0;
    };
    if (QCoreApplication::instance() == nullptr) return 0;
    if (IsMainThread()) return show();
    int result = 0;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [&result, &show] { result = show(); },
        Qt::BlockingQueuedConnection);
    return result;
}

}  // namespace

int ShowMessageBox(CWindowBase* owner, const char* text) {
    RunBox(owner, text, QMessageBox::Ok);
    return CommandOk;
}

bool AskYesNo(CWindowBase* owner, const char* text) {
    return RunBox(owner, text, QMessageBox::Yes | QMessageBox::No) == 1;
}

bool AskOkOrCancel(CWindowBase* owner, const char* text) {
    return RunBox(owner, text, QMessageBox::Ok | QMessageBox::Cancel) == 1;
}
