/*
 * Presents a data set's records as grid rows, binding each grid column to a field by name. The
 * helpers count rows and columns from 1: row N is record N-1, plus one last row while a record is
 * being inserted. The row count the view was told about is kept apart from the live count and
 * grows only through fetchMore, which fetches all remaining records at once.
 */
#include "platform/ui/DataSetTableModel.h"

#include "platform/db/TDataSet.h"
#include "platform/db/TField.h"
#include "platform/ui/CheckBoxValues.h"
#include "platform/ui/TtsCustomGrid.h"

DataSetTableModel::DataSetTableModel(TtsCustomGrid *grid)
    : TtsGridModel(grid)
{
}

void DataSetTableModel::setDataSet(TDataSet *dataSet)
{
    m_dataSet = dataSet;
    reload();
}

void DataSetTableModel::reload()
{
    beginResetModel();
    bindFields();
    m_rowsShown = liveRowCount();
    endResetModel();
}

void DataSetTableModel::bindFields()
{
    // One slot per grid column, all null, so columnField gives null when the data set is absent or
    // inactive or a column names no field.
    m_fields.assign(m_grid->Cols(), nullptr);
    if (!m_dataSet || !m_dataSet->Active())
        return;
    for (int col = 1; col <= m_grid->Cols(); ++col) {
        const QString name = m_grid->Col(col)->FieldName();
        m_fields[col - 1] = name.isEmpty() ? nullptr : m_dataSet->FindField(name);
    }
}

TField *DataSetTableModel::columnField(int col) const
{
    return col >= 1 && col <= int(m_fields.size()) ? m_fields[col - 1] : nullptr;
}

bool DataSetTableModel::inserting() const
{
    return m_dataSet && m_dataSet->State() == TDataSetState::dsInsert;
}

int DataSetTableModel::currentRow() const
{
    if (!m_dataSet || !m_dataSet->Active())
        return 0;
    if (inserting())
        return liveRowCount();
    return m_dataSet->RecNo();
}

int DataSetTableModel::rowCount(const QModelIndex &parent) const
{
    // Gives the count last announced to the view, not the live one, so rows never appear without
    // beginInsertRows.
    return parent.isValid() ? 0 : m_rowsShown;
}

int DataSetTableModel::liveRowCount() const
{
    if (!m_dataSet || !m_dataSet->Active())
        return 0;
    return m_dataSet->KnownRecordCount() + (inserting() ? 1 : 0);
}

bool DataSetTableModel::canFetchMore(const QModelIndex &parent) const
{
    // Others (a script's record count, a lookup) may have read the rest already, unseen by the view.
    return !parent.isValid() && m_dataSet && m_dataSet->Active()
        && (!m_dataSet->AllRecordsKnown() || liveRowCount() > m_rowsShown);
}

void DataSetTableModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    m_dataSet->FetchAll();
    const int live = liveRowCount();
    if (live <= m_rowsShown)
        return;
    // Rows are announced 0-based from the old count; for example, 50 shown and 120 live inserts
    // rows 50 to 119.
    beginInsertRows({}, m_rowsShown, live - 1);
    m_rowsShown = live;
    endInsertRows();
}

QVariant DataSetTableModel::cellValue(int col, int row) const
{
    TField *field = columnField(col);
    const int rows = liveRowCount();
    if (!field || row < 1 || row > rows)
        return {};
    // The record being inserted is in the fields' buffer only.
    if (inserting() && row == rows)
        return field->Value();
    // FieldValueAt takes a 0-based record index.
    return m_dataSet->FieldValueAt(row - 1, field);
}

bool DataSetTableModel::writeCell(int col, int row, const QVariant &value)
{
    TField *field = columnField(col);
    // Only the current record can be edited, since the value goes through the field's buffer.
    if (!field || row != currentRow())
        return false;
    field->SetValue(value);
    refreshRow(row);
    return true;
}

bool DataSetTableModel::canModify(int col) const
{
    const TField *field = columnField(col);
    return field && field->CanModify();
}

bool DataSetTableModel::numericColumn(int col) const
{
    const TField *field = columnField(col);
    return field && CheckBoxValues::isNumeric(field->DataType());
}
