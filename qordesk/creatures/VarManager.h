#pragma once

#include "qordesk/creatures/CreaturesGlobal.h"

#include "qordesk/core/records/VarsMemo.h"

#include <QString>

// The "name=value" lines of a record's Vars, read by name.
class QORDESK_CREATURES_EXPORT VarManager
{
public:
    void SetText(const QString &text) { m_memo = VarsMemo(text); }
    // The value of a name; empty when absent.
    QString Value(const QString &name) const { return m_memo.value(name); }

private:
    VarsMemo m_memo;
};
