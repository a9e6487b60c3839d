#pragma once

#include "qordesk/core/CoreGlobal.h"

#include <QString>
#include <QStringList>

class TDatabase;
class TDataSet;
class TTable;

// The data dictionary kept in the table definitions: one row per data set of the program, keyed by the
// data set's name.
class QORDESK_CORE_EXPORT TableDefinitions
{
public:
    // A row for every table of the game attached to the database (queries have no table of their own, and
    // tables a window opens for itself are left out): an existing
    // row gets the table's current name and keeps what was written by hand, a new one shows the data
    // set's name to the user. Names of tables the database lacks are not written. Returns the rows
    // added.
    static int UpdateFromDatabase(TTable &definitions, const TDatabase &database);

    // "being.DB" -> "being": the bare table name in lower case.
    static QString TableNameOf(const QString &tableName);

    // The description fields of a definition ("Name;Level"), at most ten.
    static QStringList DescriptionFields(const QString &descField);
    // The values of those fields in the data set's current record joined by ", "; "Name" when a field is
    // missing or the record cannot be read.
    static QString DescribeRecord(const TDataSet &dataSet, const QString &descField);
};
