#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <QString>
#include <QVariant>

class TTable;

// Moves a table to a record by the value of one of its fields.
class QORDESK_CORE_EXPORT RecordLocator
{
public:
    // False when the field is unknown, the record is not found or the search failed. The creature table
    // follows the current creature instead of moving by itself.
    static bool Locate(TTable *table, const QString &fieldName, const QVariant &value);
};
