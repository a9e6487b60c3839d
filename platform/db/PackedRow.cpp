#include "platform/db/PackedRow.h"

#include <sqlite3.h>

static_assert(StoredCell::integerStorage == SQLITE_INTEGER && StoredCell::floatStorage == SQLITE_FLOAT
    && StoredCell::nullStorage == SQLITE_NULL);

qsizetype PackedRow::read(
    const SqliteStatement &statement, int first, int count, std::vector<StoredCell> &cells)
{
    sqlite3_stmt *handle = statement.handle();
    cells.resize(size_t(count));
    qsizetype size = qsizetype(count) * 4;
    for (int c = 0; c < count; ++c) {
        // One call a cell: the connection is used from one thread only (it is opened without mutex),
        // so the cell's value can be read directly.
        sqlite3_value *value = sqlite3_column_value(handle, first + c);
        StoredCell &cell = cells[size_t(c)];
        cell.storage = sqlite3_value_type(value);
        switch (cell.storage) {
        case SQLITE_INTEGER:
            cell.integer = sqlite3_value_int64(value);
            size += 9;
            break;
        case SQLITE_FLOAT:
            cell.real = sqlite3_value_double(value);
            size += 9;
            break;
        case SQLITE_NULL:
            size += 1;
            break;
        default:
            cell.bytes = cell.storage == SQLITE_BLOB
                ? static_cast<const char *>(sqlite3_value_blob(value))
                : reinterpret_cast<const char *>(sqlite3_value_text(value));
            cell.length = sqlite3_value_bytes(value);
            size += 5 + cell.length;
            break;
        }
    }
    return size;
}

void PackedRow::write(const std::vector<StoredCell> &cells, char *row)
{
    quint32 at = quint32(cells.size() * 4);
    for (size_t c = 0; c < cells.size(); ++c) {
        const StoredCell &cell = cells[c];
        std::memcpy(row + c * 4, &at, 4);
        row[at] = char(cell.storage);
        switch (cell.storage) {
        case SQLITE_INTEGER:
            std::memcpy(row + at + 1, &cell.integer, 8);
            at += 9;
            break;
        case SQLITE_FLOAT:
            std::memcpy(row + at + 1, &cell.real, 8);
            at += 9;
            break;
        case SQLITE_NULL:
            at += 1;
            break;
        default: {
            const quint32 length = quint32(cell.length);
            std::memcpy(row + at + 1, &length, 4);
            if (length)
                std::memcpy(row + at + 5, cell.bytes, length);
            at += 5 + length;
            break;
        }
        }
    }
}

QVariantList PackedRow::unpack(const char *row, const QList<TFieldType> &types)
{
    QVariantList values;
    values.reserve(types.size());
    for (int i = 0; i < types.size(); ++i)
        values.append(cell(row, i, types[i]));
    return values;
}
