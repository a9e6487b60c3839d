/*
 * A grid that is both a TtsGrid widget and a VariablesGrid, so code written against VariablesGrid
 * can size, read and fill its Attribute and Value columns and hear their changes.
 */
#pragma once

#include "qordesk/creatures/screens/CreaturesScreensGlobal.h"

#include "platform/ui/TtsGrid.h"
#include "qordesk/core/records/VariablesGrid.h"

// The variables editor's grid: "Attribute" (read-only) and "Value", one row per variable.
class QORDESK_CREATURES_SCREENS_EXPORT AttributeGrid : public TtsGrid, public VariablesGrid
{
    Q_OBJECT
public:
    explicit AttributeGrid(QWidget *parent = nullptr);

    int VariableRows() const override;
    void SetVariableRows(int rows) override;
    QString VariableCell(int col, int row) const override;
    void SetVariableCell(int col, int row, const QString &text) override;
    void SetOnVariableChanged(std::function<void()> handler) override;
};
