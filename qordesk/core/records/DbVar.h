#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <QString>

// One row of the variables editor: a typed attribute of the record's type, or a free script variable
// found in the record's Vars memo. The name is shown without its "V_".
class QORDESK_CORE_EXPORT DbVar
{
public:
    DbVar(bool typed, const QString &name, const QString &value = QString())
        : Typed(typed)
        , Name(name)
        , Value(value)
    {
    }
    virtual ~DbVar() = default;

    bool Typed = false;
    QString Name;
    QString Value;
};
