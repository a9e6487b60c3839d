#pragma once

#include "platform/db/TableDescription.h"

#include <QByteArray>
#include <QList>
#include <QVariant>

class SqliteStatement;

// A row's cells as read from SQLite, kept in one compact buffer and turned into values only when a
// field is read. A view of many rows then costs one allocation a row, and a scan converts only the
// fields it reads.
namespace PackedRow {

// The columns first..first+count-1 of the statement's current row.
QByteArray pack(const SqliteStatement &statement, int first, int count);
// One cell in the stored form of the field type (see TField).
QVariant cell(const QByteArray &row, int index, TFieldType type);
QVariantList unpack(const QByteArray &row, const QList<TFieldType> &types);

} // namespace PackedRow
