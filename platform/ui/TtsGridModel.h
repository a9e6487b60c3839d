#pragma once

#include "platform/ui/PlatformUiGlobal.h"

#include <QAbstractTableModel>

class TtsCustomGrid;

// The table model under both grids. It turns the grid's columns into headings, check states, pictures
// and edit flags; a subclass only says how many rows there are and reads and writes a cell. Cells are
// addressed by column and row from 1, as the grids address them.
class PLATFORM_UI_EXPORT TtsGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TtsGridModel(TtsCustomGrid *grid);

    virtual QVariant cellValue(int col, int row) const = 0;
    virtual bool writeCell(int col, int row, const QVariant &value) = 0;
    // The grid added or removed a column at a 0-based position (stored cells move with it).
    virtual void columnInserted(int) { }
    virtual void columnRemoved(int) { }
    // Whether a column's cells can be changed at all (a data set or field that cannot be modified cannot).
    virtual bool canModify(int col) const
    {
        (void)col;
        return true;
    }
    // Whether a column shows a numeric field (its check boxes then go by number).
    virtual bool numericColumn(int col) const
    {
        (void)col;
        return false;
    }

    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The grid adds or removes a column at a 0-based position.
    void beginColumnInsert(int index) { beginInsertColumns({}, index, index); }
    void endColumnInsert() { endInsertColumns(); }
    void beginColumnRemove(int index) { beginRemoveColumns({}, index, index); }
    void endColumnRemove() { endRemoveColumns(); }
    void beginReset() { beginResetModel(); }
    void endReset() { endResetModel(); }
    // Every shown value may have changed.
    void refreshCells();
    // A row's shown values may have changed; a column given (from 1) is left as it is.
    void refreshRow(int row, int exceptCol = 0);

protected:
    TtsCustomGrid *m_grid;
};
