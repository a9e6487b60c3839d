/*
 * Applies work to the rows picked in a grid, or to its current row when none are picked, and
 * counts rows the same way; both give nothing for a grid without an active data set.
 */
#include "qordesk/shell/SelectedGridRows.h"

#include "platform/db/TDataSet.h"
#include "platform/db/TDataSource.h"
#include "platform/ui/TtsDBGrid.h"

namespace {

TDataSet *dataSetOf(const TtsDBGrid &grid)
{
    return grid.DataSource() ? grid.DataSource()->DataSet() : nullptr;
}

} // namespace

void SelectedGridRows::ForEachSelectedRow(TtsDBGrid &grid, const RowWork &work)
{
    TDataSet *dataSet = dataSetOf(grid);
    if (!dataSet || !dataSet->Active())
        return;
    const QList<TBookmark> selected = grid.SelectedBookmarks();
    if (selected.isEmpty()) {
        // A data set past its last row goes back to the first; an empty one stays at its end, so
        // no work runs.
        if (dataSet->Eof())
            dataSet->First();
        if (!dataSet->Eof())
            work(grid, *dataSet);
        return;
    }
    for (const TBookmark &row : selected) {
        dataSet->GotoBookmark(row);
        work(grid, *dataSet);
    }
    for (const TBookmark &row : selected)
        grid.SetBookmarkSelected(row, false);
}

int SelectedGridRows::SelectedRowCount(const TtsDBGrid &grid, bool strict)
{
    const int count = int(grid.SelectedBookmarks().size());
    // Strict counts only picked rows: with none picked it gives 0 even while a current row exists,
    // where non-strict gives 1.
    if (count > 0 || strict)
        return count;
    const TDataSet *dataSet = dataSetOf(grid);
    return dataSet && dataSet->Active() && !dataSet->Eof() ? 1 : 0;
}
