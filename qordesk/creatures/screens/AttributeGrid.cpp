/*
 * Adapts TtsGrid to the VariablesGrid interface. Construction fixes two edit-mode columns with no
 * rows, and each interface method forwards to the grid's own rows, cells and cell-changed handler.
 */
#include "qordesk/creatures/screens/AttributeGrid.h"

#include "platform/ui/TtsColumn.h"

AttributeGrid::AttributeGrid(QWidget *parent)
    : TtsGrid(parent)
{
    SetGridMode(TtsGridMode::gmEdit);
    SetCols(2);
    Col(1)->SetHeading(QStringLiteral("Attribute"));
    Col(1)->SetReadOnly(true);
    Col(1)->SetWidth(140);
    Col(2)->SetHeading(QStringLiteral("Value"));
    Col(2)->SetWidth(200);
    SetRows(0);
}

int AttributeGrid::VariableRows() const
{
    return Rows();
}

void AttributeGrid::SetVariableRows(int rows)
{
    SetRows(rows);
}

QString AttributeGrid::VariableCell(int col, int row) const
{
    return Cell(col, row).toString();
}

void AttributeGrid::SetVariableCell(int col, int row, const QString &text)
{
    SetCell(col, row, text);
}

void AttributeGrid::SetOnVariableChanged(std::function<void()> handler)
{
    if (!handler) {
        SetOnCellChanged({});
        return;
    }
    // Sender, column and row are dropped. An empty handler clears the grid's handler instead,
    // because wrapping it would throw std::bad_function_call on the first edit.
    SetOnCellChanged([handler](TtsCustomGrid *, int, int) { handler(); });
}
