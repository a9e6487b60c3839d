#pragma once

#include "platform/ui/PlatformUiGlobal.h"

#include "platform/ui/TtsGridModel.h"

#include <vector>

class TDataSet;
class TField;

// The rows of a data set's current view as a table. Values are read on demand, row by row, without
// moving the cursor, so a view of many rows costs only what is on screen. While a record is inserted
// it shows as one more row after the view's rows.
class PLATFORM_UI_EXPORT DataSetTableModel : public TtsGridModel
{
    Q_OBJECT
public:
    explicit DataSetTableModel(TtsCustomGrid *grid);

    void setDataSet(TDataSet *dataSet);
    TDataSet *dataSet() const { return m_dataSet; }
    // The data set's rows or fields changed as a whole.
    void reload();
    // The columns' fields are looked up again (after a column or field change).
    void bindFields();
    TField *columnField(int col) const;
    // The row that stands for the data set's current record (0 when there is none).
    int currentRow() const;
    bool inserting() const;

    // The rows the view was last told of; the data set may hold others until the next reload.
    int rowCount(const QModelIndex &parent = {}) const override;
    // The rows the data set knows of now: a large view's later rows are shown once the grid scrolls
    // to the end of these.
    int liveRowCount() const;
    bool canFetchMore(const QModelIndex &parent = {}) const override;
    void fetchMore(const QModelIndex &parent = {}) override;
    QVariant cellValue(int col, int row) const override;
    bool writeCell(int col, int row, const QVariant &value) override;
    bool canModify(int col) const override;
    bool numericColumn(int col) const override;

private:
    TDataSet *m_dataSet = nullptr;
    int m_rowsShown = 0;
    std::vector<TField *> m_fields; // by column, none for a column without a known field
};
