#include "qorparts/data/QorIdLookup.h"

#include "platform/db/EDatabaseError.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/SqliteStatement.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TField.h"
#include "platform/db/TTable.h"

QorIdLookup::Result QorIdLookup::freeId(TTable &table, const TField &idField, int candidate)
{
    TDatabase *database = table.Database();
    if (!database)
        throw EDatabaseError(QStringLiteral("Table '%1' has no database").arg(table.TableName()));
    const Search search = searchFor(*database, table, idField);

    // The records with the new record's key values whose id is the candidate or above, by id.
    StatementUse ids(database->statement(search.sql));
    int slot = 1;
    for (const QString &key : search.keyFieldNames) {
        const TField *field = table.FieldByName(key);
        ids->bind(slot++, field->convertForStorage(field->Value()));
    }
    ids->bind(slot, candidate);
    if (!ids->step() || ids->columnInt64(0) != candidate)
        return { candidate, false };

    // Walk on through the run of consecutive ids after the taken one, up to the first gap.
    qint64 lastTaken = candidate;
    while (ids->step() && ids->columnInt64(0) <= lastTaken + 1)
        lastTaken = ids->columnInt64(0);
    return { int(lastTaken + 1), true };
}

// Built from the stored description each time, which the database keeps until the schema changes; the
// statement of the text is kept prepared by the database.
QorIdLookup::Search QorIdLookup::searchFor(
    const TDatabase &database, const TTable &table, const TField &idField)
{
    const TableDescription description = database.description(table.TableName());
    if (description.Indexes.isEmpty())
        throw EDatabaseError(
            QStringLiteral("Table '%1' has no index to number new records by").arg(table.TableName()));
    const TIndexDef &index = description.Indexes.first();
    const QString collate = index.Options.testFlag(TIndexOption::ixCaseInsensitive)
        ? QStringLiteral(" COLLATE NOCASE")
        : QString();
    Search search;
    QString where;
    for (const QString &name : index.fieldList()) {
        const QString trimmed = name.trimmed();
        if (trimmed.compare(idField.FieldName(), Qt::CaseInsensitive) == 0)
            continue;
        if (search.keyFieldNames.size() == maxKeyFields)
            throw EDatabaseError(QStringLiteral("Table '%1' has more than %2 key fields besides '%3'")
                                     .arg(table.TableName())
                                     .arg(maxKeyFields)
                                     .arg(idField.FieldName()));
        search.keyFieldNames.append(trimmed);
        // IS matches a null key value as well as equal ones.
        where += QStringLiteral("%1 IS ?%2%3 AND ")
                     .arg(SqlDialect::quoteIdentifier(trimmed))
                     .arg(search.keyFieldNames.size())
                     .arg(collate);
    }
    const QString id = SqlDialect::quoteIdentifier(idField.FieldName());
    search.sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3%1 >= ?%4 ORDER BY %1")
                     .arg(id, SqlDialect::quoteIdentifier(description.Name), where)
                     .arg(search.keyFieldNames.size() + 1);
    return search;
}
