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
    if (options.save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !options.confirmOverwrite);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(options.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    }
    dialog.setModal(true);
    for (;;) {
        if (dialog.exec() != QDialog::Accepted) return CByteString();
        QStringList files = dialog.selectedFiles();
        if (files.isEmpty()) return CByteString();
        QString path = files.first();
        if (options.save && options.confirmCreate && !QFileInfo::exists(path)) {
            QString question = QFileInfo(path).fileName() +
                               QStringLiteral(" does not exist.\nDo you want to create it?");
            if (!AskYesNo(owner, Narrow(question).c_str())) continue;
        }
        return Narrow(path);
    }
}
