#pragma once

#include "platform/PlatformCoreGlobal.h"

#include "platform/db/RowArena.h"
#include "platform/db/SqliteStatement.h"
#include "platform/db/TableDescription.h"

#include <QList>
#include <QVariant>
#include <cstring>

// A row's cells as read from SQLite, kept in one compact buffer and turned into values only when a
// field is read. A view of many rows then costs no allocation of its own a row, and a scan converts
// only the fields it reads.
//
// Layout: a quint32 offset per cell, then the cells: a storage-class byte (SQLite's codes) followed by
// 8 bytes for a number, or a quint32 length and the bytes for a text or blob.
namespace PackedRow {

// Packs columns first..first+count-1 of the statement's current row into the arena, in one pass;
// returns the row and its size.
PLATFORM_CORE_EXPORT const char *pack(
    const SqliteStatement &statement, int first, int count, RowArena &arena, qsizetype &size);

// One cell as stored.
inline StoredCell storedCell(const char *row, int index)
{
    quint32 offset = 0;
    std::memcpy(&offset, row + qsizetype(index) * 4, 4);
    const char *at = row + offset;
    StoredCell cell;
    cell.storage = at[0];
    if (cell.storage == StoredCell::integerStorage) {
        std::memcpy(&cell.integer, at + 1, 8);
    } else if (cell.storage == StoredCell::floatStorage) {
        std::memcpy(&cell.real, at + 1, 8);
    } else if (cell.storage != StoredCell::nullStorage) {
        quint32 length = 0;
        std::memcpy(&length, at + 1, 4);
        cell.bytes = at + 5;
        cell.length = int(length);
    }
    return cell;
}

// One cell in the stored form of the field type (see TField).
inline QVariant cell(const char *row, int index, TFieldType type)
{
    return storedValue(storedCell(row, index), type);
}

PLATFORM_CORE_EXPORT QVariantList unpack(const char *row, const QList<TFieldType> &types);

// A copy of a row of count cells in another arena.
PLATFORM_CORE_EXPORT const char *copy(const char *row, int count, RowArena &arena);

} // namespace PackedRow
