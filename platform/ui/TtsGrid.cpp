/*
 * Passes the plain grid's column count to the shared column list, and its rows and cell values to
 * its own cells model, by the same numbers from 1.
 */
#include "platform/ui/TtsGrid.h"

#include "platform/ui/GridCellsModel.h"

TtsGrid::TtsGrid(QWidget *parent)
    : TtsCustomGrid(parent)
    , m_cells(new GridCellsModel(this))
{
    setGridModel(m_cells);
}

void TtsGrid::SetCols(int cols)
{
    // A negative count means zero columns; columns are added at the end and removed from the end,
    // so the first columns keep their settings.
    cols = std::max(cols, 0);
    while (Cols() < cols)
        InsertColumn(Cols() + 1);
    while (Cols() > cols)
        DeleteColumn(Cols());
}

void TtsGrid::SetRows(int rows)
{
    m_cells->setRowCount(rows);
}

QVariant TtsGrid::Cell(int col, int row) const
{
    return m_cells->cellValue(col, row);
}

void TtsGrid::SetCell(int col, int row, const QVariant &value)
{
    m_cells->writeCell(col, row, value);
}

void TtsGrid::InsertRow(int displayRow)
{
    m_cells->insertRowsAt(DataRowNumber(displayRow), 1);
}

void TtsGrid::DeleteRows(int fromRow, int toRow)
{
    m_cells->removeRowRange(fromRow, toRow);
}
