#include "platform/db/PackedRow.h"

#include "platform/db/SqliteStatement.h"

#include <cstring>
#include <sqlite3.h>

// Layout: a quint32 offset per cell, then the cells: a storage-class byte (SQLite's codes) followed by
// 8 bytes for a number, or a quint32 length and the bytes for a text or blob.

void PackedRow::pack(const SqliteStatement &statement, int first, int count, QByteArray &row)
{
    sqlite3_stmt *handle = statement.handle();
    qsizetype at = qsizetype(count) * 4;
    row.resize(at + qsizetype(count) * 9);
    for (int c = 0; c < count; ++c) {
        const quint32 offset = quint32(at);
        std::memcpy(row.data() + c * 4, &offset, 4);
        const int column = first + c;
        const int storage = sqlite3_column_type(handle, column);
        if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) {
            if (row.size() < at + 9)
                row.resize(at + 9 + (count - c) * 9);
            char *data = row.data();
            data[at] = char(storage);
            if (storage == SQLITE_INTEGER) {
                const qint64 value = sqlite3_column_int64(handle, column);
                std::memcpy(data + at + 1, &value, 8);
            } else {
                const double value = sqlite3_column_double(handle, column);
                std::memcpy(data + at + 1, &value, 8);
            }
            at += 9;
        } else if (storage == SQLITE_NULL) {
            if (row.size() < at + 1)
                row.resize(at + 1 + (count - c) * 9);
            row.data()[at++] = char(storage);
        } else {
            const void *bytes = storage == SQLITE_BLOB
                ? sqlite3_column_blob(handle, column)
                : static_cast<const void *>(sqlite3_column_text(handle, column));
            const quint32 length = quint32(sqlite3_column_bytes(handle, column));
            if (row.size() < at + 5 + qsizetype(length))
                row.resize(at + 5 + qsizetype(length) + (count - c) * 9);
            char *data = row.data();
            data[at] = char(storage);
            std::memcpy(data + at + 1, &length, 4);
            if (length)
                std::memcpy(data + at + 5, bytes, length);
            at += 5 + length;
        }
    }
    row.resize(at);
}

QVariant PackedRow::cell(const char *data, int index, TFieldType type)
{
    quint32 offset = 0;
    std::memcpy(&offset, data + index * 4, 4);
    const int storage = data[offset];
    StoredCell cell;
    cell.storage = storage;
    if (storage == SQLITE_INTEGER) {
        std::memcpy(&cell.integer, data + offset + 1, 8);
    } else if (storage == SQLITE_FLOAT) {
        std::memcpy(&cell.real, data + offset + 1, 8);
    } else if (storage != SQLITE_NULL) {
        quint32 length = 0;
        std::memcpy(&length, data + offset + 1, 4);
        cell.bytes = data + offset + 5;
        cell.length = int(length);
    }
    return storedValue(cell, type);
}

QVariantList PackedRow::unpack(const char *row, const QList<TFieldType> &types)
{
    QVariantList values;
    values.reserve(types.size());
    for (int i = 0; i < types.size(); ++i)
        values.append(cell(row, i, types[i]));
    return values;
}
