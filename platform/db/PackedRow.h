#pragma once

#include "platform/db/TableDescription.h"

#include <QList>
#include <QVariant>

class SqliteStatement;

// A row's cells as read from SQLite, kept in one compact buffer and turned into values only when a
// field is read. A view of many rows then costs one allocation a row, and a scan converts only the
// fields it reads.
namespace PackedRow {

// The bytes the columns first..first+count-1 of the statement's current row take packed.
qsizetype packedSize(const SqliteStatement &statement, int first, int count);
// Writes them to row, which has packedSize() bytes.
void pack(const SqliteStatement &statement, int first, int count, char *row);
// One cell in the stored form of the field type (see TField).
QVariant cell(const char *row, int index, TFieldType type);
QVariantList unpack(const char *row, const QList<TFieldType> &types);

} // namespace PackedRow
