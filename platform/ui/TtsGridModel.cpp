/*
 * Backs both grids' views by turning Qt's 0-based indexes into the grid's 1-based column and row,
 * then choosing what each role returns from the column's control type. Every read goes through the
 * subclass's cellValue and then the grid's loadedCellValue. Writes must pass the grid's
 * CellEditable check and then go to the grid's editCell; check boxes first turn the state into a
 * stored value through the column's checkValue. The refresh calls emit dataChanged so the views
 * repaint after the grid changed values behind the model.
 */
#include "platform/ui/TtsGridModel.h"

#include "platform/ui/TtsCustomGrid.h"

TtsGridModel::TtsGridModel(TtsCustomGrid *grid)
    : QAbstractTableModel(grid)
    , m_grid(grid)
{
}

int TtsGridModel::columnCount(const QModelIndex &parent) const
{
    // Child indexes have no columns; the top level takes its count from the grid.
    return parent.isValid() ? 0 : m_grid->Cols();
}

QVariant TtsGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // Index (0, 0) is the grid's column 1, row 1.
    const int col = index.column() + 1;
    const int row = index.row() + 1;
    const TtsColumn *column = m_grid->Col(col);
    if (!column)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        // A check or picture column shows no text, since its look comes from the check state or
        // decoration roles; EditRole still hands editors the value.
        if (column->ControlType() != TtsControlType::ctText && role == Qt::DisplayRole)
            return {};
        QVariant value = m_grid->loadedCellValue(col, row, cellValue(col, row));
        // Blobs are no text to show.
        if (value.typeId() == QMetaType::QByteArray && role == Qt::DisplayRole)
            return {};
        return value;
    }
    case Qt::CheckStateRole:
        if (column->ControlType() != TtsControlType::ctCheck)
            return {};
        // The column turns the loaded value into a check state, reading it as a number when the
        // subclass's numericColumn says so.
        return column->checkState(m_grid->loadedCellValue(col, row, cellValue(col, row)), numericColumn(col));
    case Qt::DecorationRole:
        if (column->ControlType() != TtsControlType::ctPicture)
            return {};
        return column->picture(m_grid->loadedCellValue(col, row, cellValue(col, row)));
    case Qt::ToolTipRole:
        if (column->ControlType() != TtsControlType::ctPicture)
            return {};
        return column->pictureCaption(m_grid->loadedCellValue(col, row, cellValue(col, row)));
    default:
        return {};
    }
}

bool TtsGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid())
        return false;
    const int col = index.column() + 1;
    const int row = index.row() + 1;
    const TtsColumn *column = m_grid->Col(col);
    if (!column || !m_grid->CellEditable(col, row))
        return false;
    if (role == Qt::CheckStateRole) {
        if (column->ControlType() != TtsControlType::ctCheck)
            return false;
        // Only Qt::Checked counts as checked; a partly checked state writes the unchecked value.
        const bool checked = value.toInt() == Qt::Checked;
        return m_grid->editCell(col, row, column->checkValue(checked, numericColumn(col)));
    }
    if (role != Qt::EditRole)
        return false;
    // An editor that closes without a change (a click elsewhere, its page hidden) writes nothing: the
    // record is not put into edit for it.
    if (value == data(index, Qt::EditRole))
        return true;
    return m_grid->editCell(col, row, value);
}

QVariant TtsGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // The row bar marks the current row, where the cursor of a data grid stands.
    if (orientation == Qt::Vertical)
        return section + 1 == m_grid->CurrentDataRow() ? QStringLiteral("\u25B8") : QString();
    // Header section 0 is column 1; a column the grid does not have gives no heading.
    const TtsColumn *column = m_grid->Col(section + 1);
    return column ? column->Heading() : QVariant();
}

Qt::ItemFlags TtsGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int col = index.column() + 1;
    const TtsColumn *column = m_grid->Col(col);
    // A cell that cannot be changed stays enabled and selectable but gets no editor or check box.
    if (!column || !m_grid->CellEditable(col, index.row() + 1))
        return result;
    if (column->ControlType() == TtsControlType::ctCheck)
        return result | Qt::ItemIsUserCheckable;
    // Text columns and columns with a button get an editor; other kinds, such as pictures, stay
    // read-only.
    if (column->ControlType() == TtsControlType::ctText || column->ButtonType() != TtsButtonType::btNone)
        return result | Qt::ItemIsEditable;
    return result;
}

void TtsGridModel::refreshCells()
{
    // An empty model has no corner index to name, so it emits nothing.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void TtsGridModel::refreshRow(int row, int exceptCol)
{
    // The row counts from 1; rows outside the model are ignored.
    if (row < 1 || row > rowCount())
        return;
    const int last = columnCount() - 1;
    // This is the 0-based column to leave out. With exceptCol 3 in a 5-column row, it emits
    // columns 0 to 1 and 3 to 4. With no column given it is -1, so only the second range is
    // emitted, covering the whole row.
    const int skipped = exceptCol - 1;
    if (skipped > 0)
        emit dataChanged(index(row - 1, 0), index(row - 1, skipped - 1));
    if (skipped < last)
        emit dataChanged(index(row - 1, std::max(skipped + 1, 0)), index(row - 1, last));
}
