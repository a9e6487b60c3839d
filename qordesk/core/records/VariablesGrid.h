#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <QString>

#include <functional>

// The two-column grid the variables editor fills: column 1 the attribute's name, column 2 its value.
// Rows and columns count from 1. The windows give the editor one; the core knows it only by this face.
class QORDESK_CORE_EXPORT VariablesGrid
{
public:
    virtual ~VariablesGrid() = default;

    virtual int VariableRows() const = 0;
    virtual void SetVariableRows(int rows) = 0;
    virtual QString VariableCell(int col, int row) const = 0;
    virtual void SetVariableCell(int col, int row, const QString &text) = 0;
    // Called after the user changed a cell; none clears it.
    virtual void SetOnVariableChanged(std::function<void()> handler) = 0;
};
