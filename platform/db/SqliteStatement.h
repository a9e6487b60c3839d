#pragma once

#include "platform/PlatformCoreGlobal.h"

#include "platform/db/TableDescription.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// One prepared SQLite statement with the layer's value conversions. Values are bound, never spliced.
// The text must hold one statement: anything but blanks and comments after it raises EDatabaseError.
class PLATFORM_CORE_EXPORT SqliteStatement
{
public:
    SqliteStatement(sqlite3 *db, const QString &sql); // raises EDBEngineError
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    sqlite3_stmt *handle() const { return m_statement; }
    const QString &sql() const { return m_sql; }
    bool inUse() const { return m_inUse; }
    // Marks the statement taken; release() resets it and clears its bindings.
    void acquire() { m_inUse = true; }
    void release();

    // Binds in stored form (see TField): text, integer, double, bool as 0/1, bytes as blob, null.
    // Texts and blobs stay with the statement until release(), so SQLite reads them without a copy.
    void bind(int index, const QVariant &value);
    void bindAll(const QVariantList &values, int first = 1);
    int parameterCount() const;
    // Steps: true while there is a row; raises EDBEngineError on failure.
    bool step();
    int columnCount() const;
    QString columnName(int column) const;
    QString columnDeclaredType(int column) const;
    bool columnIsNull(int column) const;
    qint64 columnInt64(int column) const;
    // The column in the stored form of the given field type; by its SQLite type when ftUnknown.
    QVariant column(int column, TFieldType type) const;
    int changes() const;
    sqlite3 *database() const { return m_db; }

private:
    void bindBytes(int index, QByteArray bytes, bool blob);

    sqlite3 *m_db;
    sqlite3_stmt *m_statement = nullptr;
    QString m_sql;
    bool m_inUse = false;
    std::vector<QByteArray> m_heldBytes; // by parameter, what a text or blob binding points into
};

// One cell as SQLite holds it: its storage class (SQLITE_INTEGER...) and its content.
struct PLATFORM_CORE_EXPORT StoredCell
{
    // SQLite's storage classes, for code that does not include sqlite3.h.
    static constexpr int integerStorage = 1;
    static constexpr int floatStorage = 2;
    static constexpr int nullStorage = 5;

    int storage = nullStorage;
    qint64 integer = 0;
    double real = 0;
    const char *bytes = nullptr; // text (UTF-8) or blob
    int length = 0;
};
// The cell in the stored form of a field type (see TField); by its storage class when ftUnknown.
PLATFORM_CORE_EXPORT QVariant storedValue(const StoredCell &cell, TFieldType type);

// Holds a statement taken for the length of a scope.
class PLATFORM_CORE_EXPORT StatementUse
{
public:
    explicit StatementUse(std::shared_ptr<SqliteStatement> statement)
        : m_statement(std::move(statement))
    {
        m_statement->acquire();
    }
    ~StatementUse() { m_statement->release(); }
    StatementUse(const StatementUse &) = delete;
    StatementUse &operator=(const StatementUse &) = delete;
    SqliteStatement *operator->() const { return m_statement.get(); }
    SqliteStatement &operator*() const { return *m_statement; }

private:
    std::shared_ptr<SqliteStatement> m_statement;
};

inline constexpr char masterRecordMissing[] = "Master record missing.";
inline constexpr char masterHasDetailRecords[] = "Master has detail records.  Cannot delete or modify.";

// Steps a write (true when it gave a row); a referential-integrity failure raises foreignKeyMessage(), a
// missing required value "Field '%s' must have a value", a duplicate key "Key violation.".
PLATFORM_CORE_EXPORT bool stepWrite(
    SqliteStatement &statement, const std::function<QString()> &foreignKeyMessage);

// The position after the blanks, comments and empty statements (";") starting at from.
PLATFORM_CORE_EXPORT const char *skipBlanksAndComments(const char *from, const char *end);
// Raises EDatabaseError naming the text (UTF-8) that follows a statement where only one can run.
[[noreturn]] PLATFORM_CORE_EXPORT void raiseTextAfterStatement(const char *tail, const char *end);

// The layer's error for a failed SQLite call: "Key violation." for a duplicate key, otherwise the
// engine's message, as EDBEngineError.
[[noreturn]] void raiseSqliteError(sqlite3 *db, int resultCode);
