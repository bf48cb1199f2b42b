#include "platform/ui/MessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QMetaObject>
#include <QSpacerItem>
#include <algorithm>
#include <cmath>

#include "platform/qt/Internals.h"
#include "platform/qt/Text.h"
#include "platform/ui/Application.h"
#include "platform/ui/Message.h"

namespace {

// Room for the title bar's buttons and margins, and the narrowest box, in client units.
constexpr int TitleBarButtonsUnits = 60;
constexpr int MinimumBoxUnits = 120;

}  // namespace

void FitBoxToScale(QMessageBox& box, double scale) {
    const QFont font = PlatformFontAt(scale);
    box.setFont(font);
    const QFontMetrics metrics(font);
    const int titleWidth = metrics.horizontalAdvance(box.windowTitle()) +
                           static_cast<int>(std::lround(TitleBarButtonsUnits * scale));
    const int width = std::max(titleWidth, static_cast<int>(std::lround(MinimumBoxUnits * scale)));
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    // The buttons' icons beside their text, as a small text has them.
    const int icon = std::max(16, font.pixelSize() * 3 / 4);
    for (QAbstractButton* button : box.buttons()) button->setIconSize(QSize(icon, icon));
}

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
        FitBoxToScale(box, ScaleOver(owner));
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
