#include "platform/ui/GameList.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QAbstractTableModel>
#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/qt/Internals.h"
#include "platform/qt/Text.h"

namespace {

// The rows of the source, all of them or those a search found; cells are asked for as the
// view shows them.
class GameListModel : public QAbstractTableModel {
  public:
    GameListModel(IGameListSource& source, const std::vector<const char*>& columns)
        : source(source) {
        for (const char* column : columns) titles.push_back(Widen(column));
    }

    int rowCount(const QModelIndex& parent) const override {
        if (parent.isValid()) return 0;
        return filtered ? static_cast<int>(rows.size()) : shown;
    }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(titles.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) return QVariant();
        int row = SourceRow(index.row());
        if (role == Qt::DisplayRole) return Widen(source.Cell(row, index.column()).c_str());
        if (role == SortRole) {
            QString text = Widen(source.Cell(row, index.column()).c_str());
            bool number = false;
            qlonglong value = text.toLongLong(&number);
            if (number) return value;
            return text;
        }
        if (role == Qt::ForegroundRole && source.RowMarked(row)) return QBrush(QColor(192, 0, 0));
        if (role == Qt::ToolTipRole && source.RowMarked(row))
            return QStringLiteral("This game cannot be read");
        return QVariant();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
            section < static_cast<int>(titles.size()))
            return titles[static_cast<std::size_t>(section)];
        return QAbstractTableModel::headerData(section, orientation, role);
    }

    bool Filtered() const { return filtered; }
    int Known() const { return known; }
    int SourceRow(int row) const { return filtered ? rows[static_cast<std::size_t>(row)] : row; }

    // New rows of the source: appended when all are shown, the search run again otherwise.
    void Grow() {
        int count = source.RowCount();
        if (filtered) {
            if (count != known) Search();
        } else if (count > shown) {
            beginInsertRows(QModelIndex(), shown, count - 1);
            shown = count;
            endInsertRows();
        }
        known = count;
    }
    void SetSearch(const QString& newText, const QString& newFrom, const QString& newTo) {
        text = Narrow(newText.trimmed());
        from = Narrow(newFrom.trimmed());
        to = Narrow(newTo.trimmed());
        Search();
    }
    // A row's look changed (it was found faulty).
    void RowChanged(int sourceRow) {
        int count = rowCount(QModelIndex());
        for (int row = 0; row < count; ++row) {
            if (SourceRow(row) == sourceRow)
                emit dataChanged(index(row, 0), index(row, columnCount(QModelIndex()) - 1));
        }
    }

    static constexpr int SortRole = Qt::UserRole + 1;

  private:
    void Search() {
        beginResetModel();
        known = source.RowCount();
        filtered = !text.IsEmpty() || !from.IsEmpty() || !to.IsEmpty();
        if (filtered) {
            rows = source.Filter(text.c_str(), from.c_str(), to.c_str());
        } else {
            rows.clear();
            shown = known;
        }
        endResetModel();
    }

    IGameListSource& source;
    std::vector<QString> titles;
    bool filtered = false;
    std::vector<int> rows;
    int shown = 0;
    int known = 0;
    CByteString text;
    CByteString from;
    CByteString to;
};

// Enter on the table chooses the current row, as a double click does.
class GameTable : public QTableView {
  public:
    using QTableView::QTableView;
    std::function<void()> enter;

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && enter) {
            enter();
            return;
        }
        QTableView::keyPressEvent(event);
    }
};

// Progress bars count in ints; a file's size may not fit.
constexpr int ProgressSteps = 1000;
// The list's size in client units, before the screen bounds it.
constexpr int ListWidthUnits = 520;
constexpr int ListHeightUnits = 320;

// Columns as wide as their title and the rows shown so far ask, the number's at least five
// digits wide. When that is more than the width, the widest share what the narrow ones leave,
// so that short columns (a result, a date) stay whole; room to spare goes to all but the
// number.
void FitColumns(QTableView& table, int columns, int width) {
    if (columns <= 0) return;
    const QFontMetrics metrics = table.fontMetrics();
    const int padding = metrics.height() / 2;
    std::vector<int> wanted(static_cast<std::size_t>(columns));
    for (int column = 0; column < columns; ++column) {
        const QString title = table.model()->headerData(column, Qt::Horizontal).toString();
        // A row's hint has its cell margins already; a title leaves room for the sort arrow.
        int w = std::max(metrics.horizontalAdvance(title) + 2 * padding,
                         static_cast<const QAbstractItemView&>(table).sizeHintForColumn(column));
        if (column == 0)
            w = std::max(w, metrics.horizontalAdvance(QStringLiteral("00000")) + padding);
        wanted[static_cast<std::size_t>(column)] = w;
    }
    int total = 0;
    for (int w : wanted) total += w;
    if (total > width) {
        // The widest columns share a cap: the largest at which everything fits.
        std::vector<int> sorted = wanted;
        std::sort(sorted.begin(), sorted.end());
        int below = 0;
        int cap = 0;
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            const int left = static_cast<int>(sorted.size() - i);
            cap = (width - below) / left;
            if (cap <= sorted[i]) break;
            below += sorted[i];
        }
        for (int& w : wanted) w = std::max(std::min(w, cap), padding);
    } else if (columns > 1) {
        const int extra = (width - total) / (columns - 1);
        for (int column = 1; column < columns; ++column)
            wanted[static_cast<std::size_t>(column)] += extra;
    }
    for (int column = 0; column < columns; ++column)
        table.setColumnWidth(column, wanted[static_cast<std::size_t>(column)]);
}

}  // namespace

bool RunGameList(CWindowBase* owner, const char* title, const std::vector<const char*>& columns,
                 IGameListSource& source) {
    if (QCoreApplication::instance() == nullptr) return false;
    QDialog dialog(WidgetOf(owner));
    dialog.setWindowTitle(Widen(title));
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setSizeGripEnabled(true);
    // The window's text size; the children made below take it.
    dialog.setFont(PlatformFontAt(ScaleOver(owner)));
    auto* layout = new QVBoxLayout(&dialog);

    auto* searchRow = new QHBoxLayout;
    auto* searchLabel = new QLabel(QStringLiteral("Search:"), &dialog);
    auto* search = new QLineEdit(&dialog);
    search->setObjectName(QString::fromLatin1(GameListSearchName));
    search->setPlaceholderText(QStringLiteral("player, event or site"));
    search->setClearButtonEnabled(true);
    searchLabel->setBuddy(search);
    auto* fromLabel = new QLabel(QStringLiteral("Date from:"), &dialog);
    auto* from = new QLineEdit(&dialog);
    from->setObjectName(QString::fromLatin1(GameListDateFromName));
    from->setPlaceholderText(QStringLiteral("1990.01.01"));
    auto* toLabel = new QLabel(QStringLiteral("to:"), &dialog);
    auto* to = new QLineEdit(&dialog);
    to->setObjectName(QString::fromLatin1(GameListDateToName));
    to->setPlaceholderText(QStringLiteral("1999.12.31"));
    // Room for a whole date.
    for (QLineEdit* date : {from, to})
        date->setMinimumWidth(date->fontMetrics().horizontalAdvance(QStringLiteral("8888.88.88")) +
                              date->fontMetrics().height());
    for (QLabel* label : {searchLabel, fromLabel, toLabel}) label->setTextFormat(Qt::PlainText);
    searchRow->addWidget(searchLabel);
    searchRow->addWidget(search, 3);
    searchRow->addWidget(fromLabel);
    searchRow->addWidget(from, 1);
    searchRow->addWidget(toLabel);
    searchRow->addWidget(to, 1);
    layout->addLayout(searchRow);

    GameListModel model(source, columns);
    QSortFilterProxyModel sorted;
    sorted.setSourceModel(&model);
    sorted.setSortRole(GameListModel::SortRole);
    sorted.setSortCaseSensitivity(Qt::CaseInsensitive);
    auto* table = new GameTable(&dialog);
    table->setObjectName(QString::fromLatin1(GameListTableName));
    table->setModel(&sorted);
    // Unsorted until the user asks: a big file is shown in its own order without a sort.
    table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    table->horizontalHeader()->setSortIndicatorClearable(true);
    table->setSortingEnabled(true);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(
        table->fontMetrics().height() + static_cast<int>(std::lround(3 * ScaleOver(owner))));
    table->setWordWrap(false);
    layout->addWidget(table, 1);

    auto* progressRow = new QHBoxLayout;
    auto* progress = new QProgressBar(&dialog);
    progress->setObjectName(QString::fromLatin1(GameListProgressName));
    progress->setRange(0, ProgressSteps);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), &dialog);
    cancel->setObjectName(QString::fromLatin1(GameListCancelName));
    cancel->setAutoDefault(false);
    progressRow->addWidget(progress, 1);
    progressRow->addWidget(cancel);
    layout->addLayout(progressRow);
    auto* count = new QLabel(&dialog);
    count->setTextFormat(Qt::PlainText);
    layout->addWidget(count);

    auto showCount = [&] {
        // While rows come the source is ahead of the list: the list's own count is shown.
        const int shown = sorted.rowCount();
        count->setText(model.Filtered()
                           ? QStringLiteral("%1 of %2 games").arg(shown).arg(model.Known())
                           : QStringLiteral("%1 games").arg(shown));
    };
    bool chosen = false;
    auto choose = [&](const QModelIndex& index) {
        if (!index.isValid()) return;
        int row = model.SourceRow(sorted.mapToSource(index).row());
        if (source.Choose(row)) {
            chosen = true;
            dialog.accept();
        } else {
            model.RowChanged(row);
        }
    };
    table->enter = [&] { choose(table->currentIndex()); };
    QObject::connect(table, &QAbstractItemView::doubleClicked, &dialog, choose);

    auto searchNow = [&] {
        model.SetSearch(search->text(), from->text(), to->text());
        if (sorted.rowCount() > 0 && !table->currentIndex().isValid())
            table->setCurrentIndex(sorted.index(0, 0));
        showCount();
    };
    // A search runs once typing pauses, not at every key.
    QTimer searchDelay;
    searchDelay.setSingleShot(true);
    searchDelay.setInterval(250);
    QObject::connect(&searchDelay, &QTimer::timeout, &dialog, searchNow);
    for (QLineEdit* field : {search, from, to}) {
        QObject::connect(field, &QLineEdit::textChanged, &dialog, [&] { searchDelay.start(); });
        QObject::connect(field, &QLineEdit::returnPressed, &dialog, [&] {
            searchDelay.stop();
            searchNow();
            table->setFocus();
        });
    }

    // While rows come: the bar follows, new rows appear, Cancel stops them.
    QTimer poll;
    poll.setInterval(100);
    // The columns are fitted to the first rows the list shows.
    bool fitted = false;
    auto update = [&] {
        std::int64_t done = 0;
        std::int64_t total = 0;
        bool running = source.Progress(&done, &total);
        model.Grow();
        if (!table->currentIndex().isValid() && sorted.rowCount() > 0)
            table->setCurrentIndex(sorted.index(0, 0));
        if (!fitted && sorted.rowCount() > 0 && table->isVisible()) {
            fitted = true;
            FitColumns(*table, model.columnCount(QModelIndex()), table->viewport()->width());
        }
        if (total > 0) progress->setValue(static_cast<int>(done * ProgressSteps / total));
        showCount();
        if (!running) {
            poll.stop();
            progress->hide();
            cancel->hide();
        }
    };
    QObject::connect(&poll, &QTimer::timeout, &dialog, update);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, [&] {
        source.Cancel();
        cancel->setEnabled(false);
    });
    poll.start();
    update();

    table->setFocus();
    // A size that grows with the text, as large as the screen allows at most, over the
    // middle of the window.
    const double scale = ScaleOver(owner);
    dialog.resize(static_cast<int>(std::lround(ListWidthUnits * scale)),
                  static_cast<int>(std::lround(ListHeightUnits * scale)));
    PlaceOver(&dialog, WidgetOf(owner));
    FitColumns(*table, model.columnCount(QModelIndex()),
               dialog.width() - 2 * table->fontMetrics().height());
    QTimer::singleShot(0, &dialog, update);
    dialog.exec();
    poll.stop();
    searchDelay.stop();
    // Rows still coming are not waited for here; the source stops them.
    if (source.Progress(nullptr, nullptr)) source.Cancel();
    dialog.hide();
    ReturnFocusTo(WidgetOf(owner));
    return chosen;
}
