#include "platform/ui/FileDialog.h"

#include <QAbstractItemView>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QMimeDatabase>
#include <QMimeType>
#include <QSplitter>
#include <QToolButton>
#include <QTreeView>
#include <algorithm>

#include "platform/qt/Internals.h"
#include "platform/qt/Text.h"
#include "platform/ui/MessageBox.h"

namespace {

// Lines of text the dialog's file list shows, and the narrowest and the wanted width of its
// name column, in text heights.
constexpr int ListLines = 14;
constexpr int NameColumnMinimumLines = 6;
constexpr int NameColumnLines = 10;
constexpr int TypeColumn = 2;

// Keeps the columns of the file list to the font at every width of the list: the name takes
// the room the others leave, never less than its narrowest; the others are as wide as their
// title or a typical entry; where the list is too narrow for all, the type (which the filter
// mostly says already) goes first.
class ColumnFit : public QObject {
  public:
    // typeName: what the list says of the files the filter shows.
    ColumnFit(QTreeView* tree, const QFontMetrics& metrics, const QString& typeName)
        : QObject(tree), tree(tree) {
        line = metrics.height();
        const QString samples[] = {
            QString(), QStringLiteral("999 bytes"), typeName,
            QLocale::system().toString(QDateTime(QDate(2026, 12, 28), QTime(23, 58)),
                                       QLocale::ShortFormat)};
        QHeaderView* header = tree->header();
        header->setStretchLastSection(false);
        for (int column = 0; column < header->count() && column < 4; ++column) {
            header->setSectionResizeMode(column, QHeaderView::Interactive);
            const QString title = tree->model()->headerData(column, Qt::Horizontal).toString();
            widths[column] = std::max(metrics.horizontalAdvance(title),
                                      metrics.horizontalAdvance(samples[column])) +
                             line;
        }
        tree->viewport()->installEventFilter(this);
        Fit();
    }
    // The list's width that shows every column with the name at its wanted width.
    int WantedWidth() const { return NameColumnLines * line + widths[1] + widths[2] + widths[3]; }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize) Fit();
        return false;
    }

  private:
    void Fit() {
        QHeaderView* header = tree->header();
        if (header->count() < 4) return;
        const int room = tree->viewport()->width();
        const int others = widths[1] + widths[2] + widths[3];
        const bool type = room >= NameColumnMinimumLines * line + others;
        header->setSectionHidden(TypeColumn, !type);
        for (int column = 1; column < 4; ++column) header->resizeSection(column, widths[column]);
        const int rest = room - others + (type ? 0 : widths[TypeColumn]);
        header->resizeSection(0, std::max(NameColumnMinimumLines * line, rest));
    }

    QTreeView* tree;
    int line = 1;
    int widths[4] = {};
};

// The type the file list names files of the filter's pattern ("*.pgn") by, as the system's
// types have it; "pgn File" when the system knows none.
QString TypeName(const char* filterPattern) {
    QString pattern = Widen(filterPattern != nullptr ? filterPattern : "");
    const QString suffix = pattern.section('.', -1).section(' ', 0, 0).section(';', 0, 0);
    const QMimeType type = QMimeDatabase().mimeTypeForFile(QStringLiteral("file.") + suffix,
                                                           QMimeDatabase::MatchExtension);
    if (!type.isDefault() && !type.comment().isEmpty()) return type.comment();
    return suffix + QStringLiteral(" File");
}

// Gives the side bar its width once the dialog shows, then leaves the splitter to the user.
class SideBarWidth : public QObject {
  public:
    SideBarWidth(QSplitter* splitter, int width)
        : QObject(splitter), splitter(splitter), width(width) {
        splitter->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            const QList<int> sizes = splitter->sizes();
            int total = 0;
            for (int size : sizes) total += size;
            if (sizes.size() == 2 && total > width) splitter->setSizes({width, total - width});
            splitter->removeEventFilter(this);
        }
        return false;
    }

  private:
    QSplitter* splitter;
    int width;
};

// The dialog's columns, side bar, buttons, icons and size follow its font: Qt sizes them for
// its own small text, so that at a large scale the column headers would be cut and the
// buttons tiny.
void FitToFont(QFileDialog& dialog, const char* filterPattern) {
    const QFontMetrics metrics(dialog.font());
    const int line = metrics.height();
    // The tool buttons are square, as high as the file name field.
    int button = line;
    if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        button = name->sizeHint().height();
    const int icon = std::max(16, button * 2 / 3);
    for (QToolButton* tool : dialog.findChildren<QToolButton*>()) {
        tool->setFixedSize(button, button);
        tool->setIconSize(QSize(icon, icon));
    }
    for (QAbstractItemView* view : dialog.findChildren<QAbstractItemView*>())
        view->setIconSize(QSize(icon, icon));

    int listWidth = NameColumnLines * line;
    auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (tree != nullptr && tree->model() != nullptr)
        listWidth = (new ColumnFit(tree, metrics, TypeName(filterPattern)))->WantedWidth();
    int sideWidth = 0;
    if (auto* side = dialog.findChild<QAbstractItemView*>(QStringLiteral("sidebar"));
        side != nullptr && side->model() != nullptr) {
        for (int row = 0; row < side->model()->rowCount(); ++row)
            sideWidth =
                std::max(sideWidth,
                         metrics.horizontalAdvance(side->model()->index(row, 0).data().toString()));
        sideWidth += icon + 2 * line;  // and the margins, the frame and a scroll bar
        if (auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter"))) {
            splitter->setSizes({sideWidth, listWidth});
            // Showing shares the dialog's width out anew: the side bar keeps its width.
            new SideBarWidth(splitter, sideWidth);
        }
    }
    // Never larger than the screen: PlaceOver sees to that.
    dialog.resize(std::max(dialog.sizeHint().width(), sideWidth + listWidth + 3 * line),
                  std::max(dialog.sizeHint().height(), (ListLines + 6) * line));
}

}  // namespace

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
    dialog.setFont(PlatformFontAt(ScaleOver(owner)));
    FitToFont(dialog, options.filterPattern);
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
