#pragma once

#include "platform/ui/PlatformUiGlobal.h"

#include "platform/ui/TtsGridModel.h"

#include <QList>
#include <QVariant>

// The cells a plain grid keeps itself, row by row.
class PLATFORM_UI_EXPORT GridCellsModel : public TtsGridModel
{
    Q_OBJECT
public:
    explicit GridCellsModel(TtsCustomGrid *grid);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant cellValue(int col, int row) const override;
    bool writeCell(int col, int row, const QVariant &value) override;
    void columnInserted(int index) override;
    void columnRemoved(int index) override;

    void setRowCount(int rows);
    // Inserts empty rows before a row (from 1; one past the last appends).
    void insertRowsAt(int row, int count);
    void removeRowRange(int fromRow, int toRow);

private:
    QList<QList<QVariant>> m_rows;
};
