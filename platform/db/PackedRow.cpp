/*
 * Packs the cells of a SQLite statement's current row into one arena buffer, and copies such
 * buffers from one arena to another. pack writes a table of 4-byte offsets and then each cell as a
 * storage byte and its payload. It asks the arena for room once up front, again only when a text
 * or blob outgrows that room, and commits the bytes with take at the end. copy works out a row's
 * size from its last offset and last cell, because the buffer does not hold its own length.
 */
#include "platform/db/PackedRow.h"

#include <sqlite3.h>

// The storage byte is SQLite's own type code: pack writes sqlite3_value_type unchanged, and the
// readers compare it with StoredCell's constants, so the two sets of codes must stay equal.
static_assert(StoredCell::integerStorage == SQLITE_INTEGER && StoredCell::floatStorage == SQLITE_FLOAT
    && StoredCell::nullStorage == SQLITE_NULL);

const char *PackedRow::pack(
    const SqliteStatement &statement, int first, int count, RowArena &arena, qsizetype &size)
{
    sqlite3_stmt *handle = statement.handle();
    // Room for the offsets and a number in every cell; a text asks for more when it comes.
    qsizetype room = qsizetype(count) * 13;
    char *row = arena.room(0, room);
    // Cells start right after the offset table, and offsets count from the row's start: with 3
    // columns the first cell is at byte 12 of a 39-byte room.
    qsizetype at = qsizetype(count) * 4;
    for (int c = 0; c < count; ++c) {
        const quint32 offset = quint32(at);
        std::memcpy(row + qsizetype(c) * 4, &offset, 4);
        // One call a cell: the connection is used from one thread only (it is opened without mutex),
        // so the cell's value can be read directly.
        sqlite3_value *value = sqlite3_column_value(handle, first + c);
        const int storage = sqlite3_value_type(value);
        switch (storage) {
        case SQLITE_INTEGER: {
            const qint64 integer = sqlite3_value_int64(value);
            row[at] = char(storage);
            std::memcpy(row + at + 1, &integer, 8);
            at += 9;
            break;
        }
        case SQLITE_FLOAT: {
            const double real = sqlite3_value_double(value);
            row[at] = char(storage);
            std::memcpy(row + at + 1, &real, 8);
            at += 9;
            break;
        }
        case SQLITE_NULL:
            row[at++] = char(storage);
            break;
        default: {
            const void *bytes = storage == SQLITE_BLOB ? sqlite3_value_blob(value)
                                                       : static_cast<const void *>(sqlite3_value_text(value));
            const quint32 length = quint32(sqlite3_value_bytes(value));
            // Reserves this cell's 5 + length bytes and still 9 for every later cell, so only
            // another text or blob can force a move: at 20, with a 100-byte text and 2 cells left,
            // 20 + 5 + 100 + 18 = 143.
            const qsizetype needed = at + 5 + qsizetype(length) + qsizetype(count - c - 1) * 9;
            if (needed > room) {
                room = needed;
                // room copies the at bytes written so far into a larger block when it has to move,
                // so row can change here; the offsets stay right because they are relative to the
                // row.
                row = arena.room(at, room);
            }
            row[at] = char(storage);
            std::memcpy(row + at + 1, &length, 4);
            if (length)
                std::memcpy(row + at + 5, bytes, length);
            at += 5 + qsizetype(length);
            break;
        }
        }
    }
    // Only now does the arena move past the row; before take, the next room would hand out these
    // same bytes.
    arena.take(at);
    size = at;
    return row;
}

QVariantList PackedRow::unpack(const char *row, const QList<TFieldType> &types)
{
    QVariantList values;
    values.reserve(types.size());
    for (int i = 0; i < types.size(); ++i)
        values.append(cell(row, i, types[i]));
    return values;
}

const char *PackedRow::copy(const char *row, int count, RowArena &arena)
{
    // The row ends with its last cell.
    qsizetype size = qsizetype(count) * 4;
    if (count > 0) {
        quint32 offset = 0;
        std::memcpy(&offset, row + qsizetype(count - 1) * 4, 4);
        // With no cells, size stays 0. Otherwise the row ends where its last cell ends: a last
        // cell at offset 40 holding a 6-byte text gives 40 + 5 + 6 = 51 bytes.
        const StoredCell last = storedCell(row, count - 1);
        size = offset
            + (last.storage == StoredCell::nullStorage                   ? 1
                    : last.storage == StoredCell::integerStorage
                        || last.storage == StoredCell::floatStorage ? 9
                                                                    : 5 + qsizetype(last.length));
    }
    char *made = arena.room(0, size);
    std::memcpy(made, row, size_t(size));
    arena.take(size);
    return made;
}
