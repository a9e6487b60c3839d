#pragma once

#include "qordesk/core/CoreGlobal.h"

#include "platform/db/TableDescription.h"

#include <QHash>
#include <QStringList>

class SchemaFile;
class TDatabase;

// Brings the text fields of an existing game database up to the widths of the schema. A database made by
// an older build keeps some fields narrower (class names held only 10 or 15 characters in the class and
// spell tables), and a text is cut to its field's width whenever it is posted. Each table with a narrower
// field is rebuilt with the schema's widths in one transaction, keeping every row. A class name that the
// narrower field had cut gets its full name back in the same transaction, where exactly one class name
// begins with the cut text.
class QORDESK_CORE_EXPORT StoredFieldWidths
{
public:
    // `stored` is the database's own field definitions, as TDatabase::TableColumns reads them. Returns the
    // names of the tables widened; raises EDatabaseError when one could not be, which leaves it as it was.
    static QStringList widen(TDatabase &database, const SchemaFile &schema,
        const QHash<QString, QHash<QString, TFieldDef>> &stored);
};
