#include "platform/ui/FileDialog.h"

#include <QFileDialog>
#include <QFileInfo>

#include "platform/qt/Internals.h"
#include "platform/qt/Text.h"
#include "platform/ui/MessageBox.h"

CByteString ChooseFile(CWindowBase* owner, const FileDialogOptions& options) {
    QFileDialog dialog(WidgetOf(owner));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (options.title != nullptr) dialog.setWindowTitle(Widen(options.title));
    if (options.filterPattern != nullptr) {
        QString description = options.filterDescription != nullptr
                                  ? Widen(options.filterDescription)
                                  : Widen(options.filterPattern);
        QString pattern = Widen(options.filterPattern);
        // Qt reads the patterns from the parentheses; a description that holds them already
        // is used as it is.
        dialog.setNameFilter(description.contains('(') ? description
                                                       : description + " (" + pattern + ")");
    }
    if (options.defaultExtension != nullptr)
        dialog.setDefaultSuffix(Widen(options.defaultExtension));
    if (options.startFolder != nullptr) dialog.setDirectory(Widen(options.startFolder));
    // The dialog never checks or confirms by itself: the extension is added first, and the
    // checks must see the name with it.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(options.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setModal(true);
    // The window's text size, at the size that shows it, over the main window.
    dialog.setFont(ScaledPlatformFont());
    dialog.adjustSize();
    PlaceOver(&dialog, WidgetOf(owner));
    for (;;) {
        int accepted = dialog.exec();
        ReturnFocusTo(WidgetOf(owner));
        if (accepted != QDialog::Accepted) return CByteString();
        QStringList files = dialog.selectedFiles();
        if (files.isEmpty()) return CByteString();
        QString path = files.first();
        QFileInfo info(path);
        if (options.defaultExtension != nullptr && *options.defaultExtension != '\0' &&
            !info.fileName().contains('.')) {
            path += '.' + Widen(options.defaultExtension);
            info = QFileInfo(path);
        }
        if (info.isDir()) continue;
        QString name = info.fileName();
        if (!options.save && options.mustExist && !info.exists()) {
            ShowMessageBox(owner, Narrow(name + QStringLiteral("\nFile not found.\nCheck the file "
                                                               "name and try again."))
                                      .c_str());
            continue;
        }
        if (options.save && options.confirmOverwrite && info.exists() &&
            !AskYesNo(owner, Narrow(name + QStringLiteral(" already exists.\nDo you want to "
                                                          "replace it?"))
                                 .c_str()))
            continue;
        if (options.save && options.confirmCreate && !info.exists() &&
            !AskYesNo(owner, Narrow(name + QStringLiteral(" does not exist.\nDo you want to "
                                                          "create it?"))
                                 .c_str()))
            continue;
        return Narrow(path);
    }
}
