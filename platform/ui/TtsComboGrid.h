#pragma once

#include "platform/ui/PlatformUiGlobal.h"

#include <memory>

class TtsGrid;

// The drop-down list of a cell: a small plain grid that the screen fills when the list opens
// (rows, columns, widths, texts and pictures). The chosen row becomes the drop-down grid's current
// row; the cell receives that row's value in the value column unless the screen gives another.
class PLATFORM_UI_EXPORT TtsComboGrid
{
public:
    TtsComboGrid();
    ~TtsComboGrid();
    TtsComboGrid(const TtsComboGrid &) = delete;
    TtsComboGrid &operator=(const TtsComboGrid &) = delete;

    TtsGrid *Grid() const { return m_grid.get(); }
    // The column whose cell is the value of a chosen row (from 1).
    int ValueCol() const { return m_valueCol; }
    void SetValueCol(int col) { m_valueCol = col; }

private:
    std::unique_ptr<TtsGrid> m_grid;
    int m_valueCol = 1;
};
