#pragma once

#include "platform/ui/PlatformUiGlobal.h"

#include "platform/ui/TtsCustomGrid.h"

class GridCellsModel;

// A plain grid that keeps its own cells, filled by the screen. Columns and rows count from 1.
class PLATFORM_UI_EXPORT TtsGrid : public TtsCustomGrid
{
    Q_OBJECT
public:
    explicit TtsGrid(QWidget *parent = nullptr);

    void SetCols(int cols);
    void SetRows(int rows);
    // A cell's value; empty outside the grid. Writing outside the grid changes nothing.
    QVariant Cell(int col, int row) const;
    void SetCell(int col, int row, const QVariant &value);
    // Inserts an empty row before a display row (one past the last appends).
    void InsertRow(int displayRow);
    void DeleteRows(int fromRow, int toRow);

private:
    GridCellsModel *m_cells;
};
