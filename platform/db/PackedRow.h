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

// Packs the columns first..first+count-1 of the statement's current row into row (resized; a
// buffer reused from row to row).
void pack(const SqliteStatement &statement, int first, int count, QByteArray &row);
// One cell in the stored form of the field type (see TField).
QVariant cell(const char *row, int index, TFieldType type);
QVariantList unpack(const char *row, const QList<TFieldType> &types);

} // namespace PackedRow
