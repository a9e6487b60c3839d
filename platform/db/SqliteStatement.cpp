/*
 * Wraps one prepared SQLite statement. The constructor prepares exactly one statement and rejects
 * any text after it, bind and bindAll attach values, step advances through rows, and column hands
 * each cell to storedValue for conversion to the field type's value. Text and blob bindings point
 * into byte arrays the statement keeps, which release drops only after resetting and clearing the
 * bindings. SQLite failures reach callers as EDBEngineError through raiseSqliteError, carrying the
 * extended result code, and stepWrite rewords foreign-key and not-null failures on writes.
 */
#include "platform/db/SqliteStatement.h"

#include "platform/db/EDatabaseError.h"

#include <sqlite3.h>

// Prefers the connection's extended code, so a primary-key, unique or rowid clash is reported as
// "Key violation." with that code. Without a connection, only the plain result code and SQLite's
// generic text for it are available.
void raiseSqliteError(sqlite3 *db, int resultCode)
{
    const int extended = db ? sqlite3_extended_errcode(db) : resultCode;
    if (extended == SQLITE_CONSTRAINT_PRIMARYKEY || extended == SQLITE_CONSTRAINT_UNIQUE
        || extended == SQLITE_CONSTRAINT_ROWID)
        throw EDBEngineError(QStringLiteral("Key violation."), extended);
    const QString message
        = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(resultCode));
    throw EDBEngineError(message, extended);
}

const char *skipBlanksAndComments(const char *from, const char *end)
{
    const char *at = from;
    while (at < end) {
        const char c = *at;
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v' || c == ';') {
            ++at;
        } else if (c == '-' && at + 1 < end && at[1] == '-') {
            while (at < end && *at != '\n')
                ++at;
        } else if (c == '/' && at + 1 < end && at[1] == '*') {
            at += 2;
            while (at < end && !(*at == '*' && at + 1 < end && at[1] == '/'))
                ++at;
            at = at < end ? at + 2 : end;
        } else {
            break;
        }
    }
    return at;
}

// Quotes at most 100 characters of the rejected text. NUL bytes are shown as \0 so they stay
// visible in the message.
void raiseTextAfterStatement(const char *tail, const char *end)
{
    QString rest = QString::fromUtf8(tail, end - tail).trimmed();
    rest.replace(QChar(u'\0'), QLatin1String("\\0"));
    if (rest.size() > 100)
        rest = rest.left(100) + QStringLiteral("...");
    throw EDatabaseError(QStringLiteral("Text after the end of the statement: \"%1\"").arg(rest));
}

SqliteStatement::SqliteStatement(sqlite3 *db, const QString &sql)
    : m_db(db)
    , m_sql(sql)
{
    // The UTF-8 bytes must outlive the tail check below, because tail points into them.
    const QByteArray text = sql.toUtf8();
    const char *end = text.constData() + text.size();
    const char *tail = nullptr;
    const int rc = sqlite3_prepare_v3(
        db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &m_statement, &tail);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
        raiseSqliteError(db, rc);
    }
    // SQLite prepares the first statement only (a NUL byte ends it too): what follows would be dropped.
    if (tail && skipBlanksAndComments(tail, end) != end) {
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
        raiseTextAfterStatement(tail, end);
    }
    // Keeps one held byte array per parameter. Parameters are numbered from 1, so slot i-1 serves
    // index i.
    m_heldBytes.resize(size_t(sqlite3_bind_parameter_count(m_statement)));
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_statement);
}

void SqliteStatement::release()
{
    // Reset comes first so the statement is no longer running when its bindings and held bytes are
    // dropped.
    sqlite3_reset(m_statement);
    // Bindings go before the bytes they point into.
    sqlite3_clear_bindings(m_statement);
    for (QByteArray &bytes : m_heldBytes)
        bytes = QByteArray();
    // The statement is marked free only after it holds no bindings.
    m_inUse = false;
}

// Held text is passed with SQLITE_STATIC and no terminating NUL, with its length given explicitly.
void SqliteStatement::bindBytes(int index, QByteArray bytes, bool blob)
{
    int rc = SQLITE_OK;
    if (index >= 1 && index <= int(m_heldBytes.size())) {
        // Held until the binding changes or the statement is released, so SQLite need not copy.
        QByteArray &held = m_heldBytes[size_t(index - 1)];
        held = std::move(bytes);
        rc = blob ? sqlite3_bind_blob64(
                 m_statement, index, held.constData(), sqlite3_uint64(held.size()), SQLITE_STATIC)
                  : sqlite3_bind_text64(m_statement, index, held.constData(), sqlite3_uint64(held.size()),
                      SQLITE_STATIC, SQLITE_UTF8);
    } else {
        rc = sqlite3_bind_null(m_statement, index); // out of range: SQLite reports it
    }
    if (rc != SQLITE_OK)
        raiseSqliteError(m_db, rc);
}

void SqliteStatement::bind(int index, const QVariant &value)
{
    // An invalid or null QVariant binds SQL NULL, whatever type it claims.
    if (!value.isValid() || value.isNull()) {
        const int rc = sqlite3_bind_null(m_statement, index);
        if (rc != SQLITE_OK)
            raiseSqliteError(m_db, rc);
        return;
    }
    // Each number is read as its own type, which needs no conversion through the meta-type system.
    int rc = SQLITE_OK;
    switch (value.typeId()) {
    case QMetaType::Bool:
        rc = sqlite3_bind_int(m_statement, index, value.toBool() ? 1 : 0);
        break;
    case QMetaType::Int:
        rc = sqlite3_bind_int64(m_statement, index, value.toInt());
        break;
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        rc = sqlite3_bind_int64(m_statement, index, value.toLongLong());
        break;
    case QMetaType::Double:
        rc = sqlite3_bind_double(m_statement, index, value.toDouble());
        break;
    case QMetaType::Float:
        rc = sqlite3_bind_double(m_statement, index, value.toFloat());
        break;
    case QMetaType::QByteArray:
        bindBytes(index, value.toByteArray(), true);
        return;
    default:
        // QString and every type without a case of its own is bound as the UTF-8 text of
        // toString().
        bindBytes(index, value.toString().toUtf8(), false);
        return;
    }
    if (rc != SQLITE_OK)
        raiseSqliteError(m_db, rc);
}

// Binds values[i] to parameter first+i. With first = 1 and three values, parameters 1 to 3 are
// filled.
void SqliteStatement::bindAll(const QVariantList &values, int first)
{
    for (int i = 0; i < values.size(); ++i)
        bind(first + i, values[i]);
}

int SqliteStatement::parameterCount() const
{
    return sqlite3_bind_parameter_count(m_statement);
}

bool SqliteStatement::step()
{
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Any code other than ROW or DONE throws, because raiseSqliteError never returns.
    raiseSqliteError(m_db, rc);
}

int SqliteStatement::columnCount() const
{
    return sqlite3_column_count(m_statement);
}

QString SqliteStatement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_statement, column));
}

QString SqliteStatement::columnDeclaredType(int column) const
{
    return QString::fromUtf8(sqlite3_column_decltype(m_statement, column));
}

bool SqliteStatement::columnIsNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

qint64 SqliteStatement::columnInt64(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

// Coerces the stored value to what the field type expects. Integer 3 read as ftFloat gives 3.0,
// text " 42 " read as ftInteger gives 42, and real 2.7 read as ftInteger gives 2. A NULL cell
// gives an invalid QVariant for every type.
QVariant storedValue(const StoredCell &cell, TFieldType type)
{
    if (cell.storage == SQLITE_NULL)
        return QVariant();
    auto text = [&] {
        if (cell.storage == SQLITE_INTEGER)
            return QString::number(cell.integer);
        if (cell.storage == SQLITE_FLOAT)
            return QString::number(cell.real, 'g', 15);
        return QString::fromUtf8(cell.bytes, cell.length);
    };
    auto integer = [&] {
        if (cell.storage == SQLITE_INTEGER)
            return cell.integer;
        if (cell.storage == SQLITE_FLOAT)
            return qint64(cell.real);
        return QString::fromUtf8(cell.bytes, cell.length).trimmed().toLongLong();
    };
    auto real = [&] {
        if (cell.storage == SQLITE_FLOAT)
            return cell.real;
        if (cell.storage == SQLITE_INTEGER)
            return double(cell.integer);
        return QString::fromUtf8(cell.bytes, cell.length).trimmed().toDouble();
    };
    switch (type) {
    case TFieldType::ftString:
    case TFieldType::ftMemo:
    case TFieldType::ftFmtMemo:
        return text();
    case TFieldType::ftInteger:
    case TFieldType::ftSmallint:
    case TFieldType::ftWord:
    case TFieldType::ftAutoInc:
        // The 64-bit value is narrowed to int.
        return int(integer());
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime:
        return real();
    case TFieldType::ftBoolean:
        // Any nonzero stored value reads as true. Text goes through toLongLong, so "yes" reads as
        // false.
        return integer() != 0;
    case TFieldType::ftBlob:
    case TFieldType::ftGraphic:
    case TFieldType::ftBytes:
        // Text and blob bytes are copied as they are; numbers go through their text form, so
        // integer 7 becomes the bytes "7".
        if (cell.storage == SQLITE_TEXT || cell.storage == SQLITE_BLOB)
            return QByteArray(cell.bytes, cell.length);
        return text().toUtf8();
    case TFieldType::ftUnknown:
    // No column of the database has these types: read by what the cell holds.
    case TFieldType::ftBCD:
    case TFieldType::ftVarBytes:
    case TFieldType::ftParadoxOle:
    case TFieldType::ftTypedBinary:
    case TFieldType::ftCursor:
    case TFieldType::ftFixedChar:
    case TFieldType::ftWideString:
    case TFieldType::ftLargeInt:
    case TFieldType::ftADT:
    case TFieldType::ftArray:
    case TFieldType::ftReference:
    case TFieldType::ftVariant:
        break;
    }
    // For types without a fixed conversion, the result follows the storage class instead.
    switch (cell.storage) {
    case SQLITE_INTEGER:
        return qlonglong(cell.integer);
    case SQLITE_FLOAT:
        return cell.real;
    case SQLITE_BLOB:
        return QByteArray(cell.bytes, cell.length);
    default:
        return text();
    }
}

QVariant SqliteStatement::column(int column, TFieldType type) const
{
    // For text and blob cells, cell.bytes points into SQLite's buffer, which is valid only until
    // the next step or reset. storedValue copies the bytes into a QString or QByteArray before
    // returning.
    StoredCell cell;
    cell.storage = sqlite3_column_type(m_statement, column);
    if (cell.storage == SQLITE_INTEGER) {
        cell.integer = sqlite3_column_int64(m_statement, column);
    } else if (cell.storage == SQLITE_FLOAT) {
        cell.real = sqlite3_column_double(m_statement, column);
    } else if (cell.storage != SQLITE_NULL) {
        cell.bytes = cell.storage == SQLITE_BLOB
            ? static_cast<const char *>(sqlite3_column_blob(m_statement, column))
            : reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
        // Bytes are counted after the blob or text is fetched, so the length matches the form just
        // read.
        cell.length = sqlite3_column_bytes(m_statement, column);
    }
    return storedValue(cell, type);
}

int SqliteStatement::changes() const
{
    // Counts the rows changed by the connection's most recent completed insert, update or delete,
    // which is not necessarily this statement's.
    return sqlite3_changes(m_db);
}

// Steps a write statement. On a foreign-key failure, the callback builds the message and is called
// only then. For a not-null failure, the text after the message's last "." is taken as the field,
// so "NOT NULL constraint failed: being.Name" gives "Name". Every other error is rethrown
// unchanged.
bool stepWrite(SqliteStatement &statement, const std::function<QString()> &foreignKeyMessage)
{
    try {
        return statement.step();
    } catch (const EDBEngineError &error) {
        if (error.errorCode() == SQLITE_CONSTRAINT_FOREIGNKEY)
            throw EDBEngineError(foreignKeyMessage(), error.errorCode());
        if (error.errorCode() == SQLITE_CONSTRAINT_NOTNULL) {
            const QString field = error.message().section(u'.', -1).trimmed();
            throw EDBEngineError(
                QStringLiteral("Field '%1' must have a value").arg(field), error.errorCode());
        }
        throw;
    }
}
