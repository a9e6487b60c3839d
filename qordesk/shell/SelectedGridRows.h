#pragma once

#include "qordesk/shell/ShellGlobal.h"

#include <functional>

class TDataSet;
class TtsDBGrid;

// The rows a user picked in a data grid, for commands that work on several records at once.
class QORDESK_SHELL_EXPORT SelectedGridRows
{
public:
    using RowWork = std::function<void(TtsDBGrid &grid, TDataSet &dataSet)>;

    // Runs the work on each selected row, in the order the rows were selected, then clears the
    // selection; with none selected, on the current row (the first one when the data set is at its end).
    static void ForEachSelectedRow(TtsDBGrid &grid, const RowWork &work);
    // The number of selected rows; with none, 1 for the current row unless strict or at the end.
    static int SelectedRowCount(const TtsDBGrid &grid, bool strict);
};
