/*
 * Keeps arbitrary rows in an in-memory database that the object owns. Replace drops the named
 * table and builds a new one, with column types inferred from the values. It then inserts the rows
 * in one transaction and reopens the query over the table. The query stays closed from the drop
 * until the reopen. Clear leaves no table and a closed query.
 */
#include "qordesk/core/data/OutsideRows.h"

#include "platform/db/TField.h"
#include "platform/db/TTable.h"
#include "platform/db/TableDescription.h"

#include <QSet>

#include <algorithm>

namespace {

TFieldType typeOf(const QList<QVariantList> &rows, int column)
{
    // ftUnknown marks a column that has met no non-null value yet; a column of only nulls or
    // missing cells ends up as text (ftMemo).
    TFieldType shared = TFieldType::ftUnknown;
    for (const QVariantList &row : rows) {
        if (column >= row.size() || row.at(column).isNull())
            continue;
        // Types not listed below, such as strings and dates, count as text.
        TFieldType type = TFieldType::ftMemo;
        switch (row.at(column).typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
            type = TFieldType::ftInteger;
            break;
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
            type = TFieldType::ftFloat;
            break;
        case QMetaType::Bool:
            type = TFieldType::ftBoolean;
            break;
        case QMetaType::QByteArray:
            type = TFieldType::ftBlob;
            break;
        default:
            break;
        }
        // For values 3 and 2.5 the column becomes ftFloat; for 3 and "x" it becomes ftMemo. Once a
        // column is ftMemo, every further value keeps it so.
        if (shared == TFieldType::ftUnknown)
            shared = type;
        else if (shared != type)
            // Whole numbers and numbers mix as numbers; anything else as text.
            shared = (shared == TFieldType::ftInteger || shared == TFieldType::ftFloat)
                    && (type == TFieldType::ftInteger || type == TFieldType::ftFloat)
                ? TFieldType::ftFloat
                : TFieldType::ftMemo;
    }
    return shared == TFieldType::ftUnknown ? TFieldType::ftMemo : shared;
}

} // namespace

OutsideRows::OutsideRows(const QString &name)
    : m_name(name)
{
    // The rows live only while the program runs.
    m_database.SetFileName(QStringLiteral(":memory:"));
    m_database.Open();
    m_query.SetDatabase(&m_database);
    m_query.SetUserDesc(name);
}

OutsideRows::~OutsideRows()
{
    m_query.Close();
    m_database.Close();
}

void OutsideRows::Clear()
{
    Replace({}, {});
}

void OutsideRows::Replace(const QStringList &columns, const QList<QVariantList> &rows)
{
    // Closed before the drop, so the query is not reading a table that is about to be removed.
    m_query.Close();
    if (m_database.TableExists(m_name))
        m_database.DeleteTable(m_name);
    // With no columns nothing is created and the query stays closed; Clear relies on this.
    if (columns.isEmpty())
        return;
    TableDescription description;
    description.Name = m_name;
    QSet<QString> taken;
    for (int c = 0; c < columns.size(); ++c) {
        QString name = columns.at(c).trimmed();
        // Names are trimmed and compared ignoring case: columns " Id", "id" and "" become Id,
        // Field2 and Field3.
        if (name.isEmpty() || taken.contains(name.toLower()))
            name = QStringLiteral("Field%1").arg(c + 1);
        taken.insert(name.toLower());
        TFieldDef field;
        field.Name = name;
        field.DataType = typeOf(rows, int(c));
        // Short texts as text fields of their longest length, so grids show them as text.
        if (field.DataType == TFieldType::ftMemo) {
            // longest starts at 1, so a column of empty texts still gets size 1; any text longer
            // than 255 characters keeps the column as memo.
            int longest = 1;
            for (const QVariantList &row : rows)
                if (c < row.size())
                    longest = std::max(longest, int(row.at(c).toString().size()));
            if (longest <= 255) {
                field.DataType = TFieldType::ftString;
                field.Size = longest;
            }
        }
        description.Fields.append(field);
    }
    m_database.CreateTable(description);
    TTable table;
    table.SetDatabase(&m_database);
    table.SetTableName(m_name);
    table.Open();
    // The rows go in within one transaction, so a failure leaves none of them stored.
    m_database.StartTransaction();
    try {
        for (const QVariantList &row : rows) {
            table.Append();
            // Values beyond the last column are ignored; missing or null values leave the field
            // empty.
            for (int c = 0; c < description.Fields.size() && c < row.size(); ++c)
                if (!row.at(c).isNull())
                    table.FieldByName(description.Fields.at(c).Name)->SetValue(row.at(c));
            table.Post();
        }
        m_database.Commit();
    } catch (...) {
        // The pending append is cancelled before the rollback, and the exception passes on with
        // the query still closed.
        table.Cancel();
        m_database.Rollback();
        throw;
    }
    table.Close();
    // The query reads the whole table under its quoted name, and opens only after the rows are
    // committed.
    m_query.SetSQL(QStringLiteral("select * from \"%1\"").arg(m_name));
    m_query.Open();
}
