/*
 * Converts between field definitions and the column type text of table definitions through one
 * shared table of type names. declaredType writes the first name listed for a field's type, with
 * its size and precision; parse reads a declared type back, accepting every listed name and
 * falling back to SQLite-style substring rules for names it does not know.
 */
#include "platform/db/ColumnType.h"

#include <QRegularExpression>

namespace {

struct TypeName
{
    TFieldType type;
    const char *name;
    // Whether a size belongs to the type: unsized types write no size and drop a parsed one.
    bool sized;
};

// The first entry of a type is the name written; later ones are also read.
const TypeName typeNames[] = {
    { TFieldType::ftString, "TEXT", true },
    { TFieldType::ftMemo, "MEMO TEXT", true },
    { TFieldType::ftFmtMemo, "FMTMEMO TEXT", true },
    { TFieldType::ftInteger, "LONGINT", false },
    { TFieldType::ftSmallint, "SMALLINT", false },
    { TFieldType::ftWord, "WORD", false },
    { TFieldType::ftAutoInc, "AUTOINC", false },
    { TFieldType::ftFloat, "FLOAT", false },
    { TFieldType::ftCurrency, "MONEY", false },
    { TFieldType::ftBoolean, "LOGICAL", false },
    { TFieldType::ftDate, "DATE", false },
    { TFieldType::ftTime, "TIME", false },
    { TFieldType::ftDateTime, "DATETIME", false },
    { TFieldType::ftBlob, "BLOB", true },
    { TFieldType::ftGraphic, "GRAPHIC", true },
    { TFieldType::ftBytes, "BYTES", true },
    { TFieldType::ftMemo, "MEMO", true },
    { TFieldType::ftInteger, "INTEGER", false },
    { TFieldType::ftInteger, "INT", false },
    { TFieldType::ftFloat, "REAL", false },
    { TFieldType::ftFloat, "DOUBLE", false },
    { TFieldType::ftBoolean, "BOOLEAN", false },
    { TFieldType::ftDateTime, "TIMESTAMP", false },
    { TFieldType::ftString, "VARCHAR", true },
    { TFieldType::ftString, "CHAR", true },
};

} // namespace

// The first entry matching the type wins, so ftMemo is written as MEMO TEXT, never MEMO.
QString ColumnType::declaredType(const TFieldDef &field)
{
    for (const TypeName &entry : typeNames) {
        if (entry.type != field.DataType)
            continue;
        const QString name = QString::fromLatin1(entry.name);
        const int size = entry.sized ? field.Size : 0;
        // Precision is written even for unsized types, with size 0: a FLOAT field with precision 2
        // gives FLOAT(0,2).
        if (field.Precision > 0)
            return QStringLiteral("%1(%2,%3)").arg(name).arg(size).arg(field.Precision);
        // A string field of size 40 gives TEXT(40); size 0 gives plain TEXT.
        return size > 0 ? QStringLiteral("%1(%2)").arg(name).arg(size) : name;
    }
    // Types with no entry, such as ftUnknown, are written as TEXT.
    return QStringLiteral("TEXT");
}

void ColumnType::parse(const QString &declaredType, TFieldType &type, int &size, int *precision)
{
    // Captures a name of letters, underscores and spaces, an optional size and an optional second
    // number, both in parentheses; anything else before the closing parenthesis is ignored.
    static const QRegularExpression pattern(QStringLiteral(
        "^\\s*([A-Za-z_ ]*?)\\s*(?:\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+))?[^)]*\\))?\\s*$"));
    const QRegularExpressionMatch match = pattern.match(declaredType);
    // With no match, as for "INT8" whose digit the name class rejects, the whole upper-cased text
    // is looked up and size and precision are 0.
    const QString name = match.hasMatch() ? match.captured(1).simplified().toUpper() : declaredType.toUpper();
    // The caller may pass a null precision when it does not need it.
    size = match.hasMatch() && !match.captured(2).isEmpty() ? match.captured(2).toInt() : 0;
    if (precision)
        *precision = match.hasMatch() && !match.captured(3).isEmpty() ? match.captured(3).toInt() : 0;
    for (const TypeName &entry : typeNames) {
        // The comparison is exact after simplified and toUpper, so "varchar ( 40 )" gives ftString
        // with size 40 and "memo  text" matches MEMO TEXT.
        if (name == QLatin1String(entry.name)) {
            type = entry.type;
            // "INTEGER(11)" gives ftInteger with size 0, while any parsed precision is left as it
            // was.
            if (!entry.sized)
                size = 0;
            return;
        }
    }
    // SQLite's affinity rules for types written by other tools.
    size = 0;
    // Checks run in order: "BIGINT" and "POINT" become ftInteger, "CHARACTER(20)" becomes ftMemo
    // with size 0, and an empty name becomes ftUnknown.
    if (name.contains(QLatin1String("INT")))
        type = TFieldType::ftInteger;
    else if (name.contains(QLatin1String("CHAR")) || name.contains(QLatin1String("CLOB"))
        || name.contains(QLatin1String("TEXT")))
        type = TFieldType::ftMemo;
    else if (name.contains(QLatin1String("BLOB")))
        type = TFieldType::ftBlob;
    else if (name.contains(QLatin1String("REAL")) || name.contains(QLatin1String("FLOA"))
        || name.contains(QLatin1String("DOUB")))
        type = TFieldType::ftFloat;
    else
        type = TFieldType::ftUnknown;
}
