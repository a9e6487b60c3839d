/*
 * Keeps a plain grid's cells as a list of rows, each a list of values that may be shorter than the
 * grid's column count, with missing cells reading as empty. The cell methods number rows and
 * columns from 1 and map them to model indices from 0. Row count changes go through insertRowsAt
 * and removeRowRange, which wrap each change in begin and end calls so attached views stay in
 * step.
 */
#include "platform/ui/GridCellsModel.h"

#include "platform/ui/TtsCustomGrid.h"

GridCellsModel::GridCellsModel(TtsCustomGrid *grid)
    : TtsGridModel(grid)
{
}

int GridCellsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant GridCellsModel::cellValue(int col, int row) const
{
    if (row < 1 || row > m_rows.size())
        return {};
    const QList<QVariant> &cells = m_rows[row - 1];
    return col >= 1 && col <= cells.size() ? cells[col - 1] : QVariant();
}

bool GridCellsModel::writeCell(int col, int row, const QVariant &value)
{
    if (row < 1 || row > m_rows.size() || col < 1 || col > m_grid->Cols())
        return false;
    QList<QVariant> &cells = m_rows[row - 1];
    // Rows grow only when written: writing column 5 of a two-cell row resizes it to five cells.
    if (cells.size() < col)
        cells.resize(col);
    cells[col - 1] = value;
    const QModelIndex changed = index(row - 1, col - 1);
    emit dataChanged(changed, changed);
    return true;
}

void GridCellsModel::columnInserted(int index)
{
    // A row too short to reach the index is left alone, since its missing cells already read as
    // empty.
    for (QList<QVariant> &cells : m_rows)
        if (index < cells.size())
            cells.insert(index, QVariant());
}

void GridCellsModel::columnRemoved(int index)
{
    for (QList<QVariant> &cells : m_rows)
        if (index < cells.size())
            cells.remove(index);
}

void GridCellsModel::setRowCount(int rows)
{
    rows = std::max(rows, 0);
    if (rows > m_rows.size())
        insertRowsAt(int(m_rows.size()) + 1, rows - int(m_rows.size()));
    else if (rows < m_rows.size())
        removeRowRange(rows + 1, int(m_rows.size()));
}

void GridCellsModel::insertRowsAt(int row, int count)
{
    if (count <= 0)
        return;
    // Row 1 inserts at the top; any row past the end is clamped to an append.
    const int at = std::clamp(row - 1, 0, int(m_rows.size()));
    beginInsertRows({}, at, at + count - 1);
    m_rows.insert(at, count, QList<QVariant>());
    endInsertRows();
}

void GridCellsModel::removeRowRange(int fromRow, int toRow)
{
    fromRow = std::max(fromRow, 1);
    toRow = std::min(toRow, int(m_rows.size()));
    if (fromRow > toRow)
        return;
    beginRemoveRows({}, fromRow - 1, toRow - 1);
    m_rows.remove(fromRow - 1, toRow - fromRow + 1);
    endRemoveRows();
}
