#pragma once

#include <cstdint>
#include <vector>

#include "base/ByteString.h"

class CWindowBase;

// What the game list shows and does; the list asks for rows only as it needs them. Row
// numbers are the source's own, 0 to RowCount() - 1. Main thread only.
class IGameListSource {
  public:
    virtual ~IGameListSource() = default;
    // The rows known so far; the list asks again while Progress says rows are still coming.
    virtual int RowCount() = 0;
    // A cell's text (UTF-8, shown as plain text). A text that is a whole number sorts as one.
    virtual CByteString Cell(int row, int column) = 0;
    // A row to show as faulty (a game that cannot be read).
    virtual bool RowMarked(int row) = 0;
    // The rows that match a search: text, and a date range (either end may be empty).
    virtual std::vector<int> Filter(const char* text, const char* dateFrom, const char* dateTo) = 0;
    // True while rows are still coming, with how far it has got of the whole.
    virtual bool Progress(std::int64_t* done, std::int64_t* total) = 0;
    // Asks the rows to stop coming (those known stay).
    virtual void Cancel() = 0;
    // The user chose a row (Enter or a double click): true closes the list, false leaves it
    // open (the source told the user why).
    virtual bool Choose(int row) = 0;
};

// The names of the list's widgets, for tests that play the user.
inline constexpr char GameListTableName[] = "gameListTable";
inline constexpr char GameListSearchName[] = "gameListSearch";
inline constexpr char GameListDateFromName[] = "gameListDateFrom";
inline constexpr char GameListDateToName[] = "gameListDateTo";
inline constexpr char GameListProgressName[] = "gameListProgress";
inline constexpr char GameListCancelName[] = "gameListCancel";

// Runs the list modally over owner: a table with the columns (sortable by a click on a
// title), a search field and a date range that filter it, and while rows are coming a
// progress bar with a Cancel button. True when a row was chosen and Choose closed the list,
// false when the user closed it.
bool RunGameList(CWindowBase* owner, const char* title, const std::vector<const char*>& columns,
                 IGameListSource& source);
