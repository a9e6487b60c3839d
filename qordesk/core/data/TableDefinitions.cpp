/*
 * Maintains the table-definition rows and reads description fields from them. UpdateFromDatabase
 * writes one row per qualifying data set inside a single transaction on the definitions table's
 * database. DescribeRecord turns a definition's semicolon list, split by DescriptionFields, into
 * the text of a record.
 */
#include "qordesk/core/data/TableDefinitions.h"

#include "platform/db/TDatabase.h"
#include "platform/db/TField.h"
#include "platform/db/TTable.h"
#include "qordesk/core/data/DbTransaction.h"
#include "qorparts/data/QorDataSetInfo.h"

namespace {

const int maxDescriptionFields = 10;

} // namespace

QString TableDefinitions::TableNameOf(const QString &tableName)
{
    // "Spells.Db" gives "spells"; a name without a dot comes back whole, in lower case.
    return tableName.section(u'.', 0, 0).toLower();
}

int TableDefinitions::UpdateFromDatabase(TTable &definitions, const TDatabase &database)
{
    const QString progField = QStringLiteral("ProgName");
    int added = 0;
    DbTransaction transaction(definitions.Database());
    for (const TDBDataSet *dataSet : database.DataSets()) {
        // The game's own tables, not the passing ones a window or a transfer opens for itself.
        const auto *table = qobject_cast<const TTable *>(dataSet);
        // Queries fail the cast, and a data set without an object name has no key for its row.
        if (!table || !dynamic_cast<const QorDataSetInfo *>(table) || table->objectName().isEmpty())
            continue;
        const QString tab = TableNameOf(table->TableName());
        // Rows are keyed by object name, so two data sets on one table, such as tabCls and
        // tabClassesLookup on classes, get a row each.
        if (tab.isEmpty() || !database.TableExists(tab))
            continue;
        const QString prog = table->objectName();
        // Locate makes the matching row current. An unchanged TabName writes nothing; otherwise
        // only TabName is edited.
        if (definitions.Locate(progField, prog)) {
            if (definitions.FieldByName(QStringLiteral("TabName"))->AsString() == tab)
                continue;
            definitions.Edit();
        } else {
            definitions.Append();
            definitions.FieldByName(progField)->SetAsString(prog);
            definitions.FieldByName(QStringLiteral("UserName"))->SetAsString(prog);
            ++added;
        }
        definitions.FieldByName(QStringLiteral("TabName"))->SetAsString(tab);
        definitions.Post();
    }
    // Nothing is committed until every data set has been visited.
    transaction.Commit();
    return added;
}

QStringList TableDefinitions::DescriptionFields(const QString &descField)
{
    QStringList names;
    for (const QString &name : descField.split(u';', Qt::SkipEmptyParts)) {
        // Empty parts are dropped before counting, so "Name;;Level" gives two names.
        if (names.size() == maxDescriptionFields)
            break;
        names << name.trimmed();
    }
    return names;
}

QString TableDefinitions::DescribeRecord(const TDataSet &dataSet, const QString &descField)
{
    QStringList values;
    for (const QString &name : DescriptionFields(descField)) {
        const TField *field = dataSet.FindField(name);
        // One missing field, or an inactive data set, gives the placeholder for the whole record,
        // discarding the values already read.
        if (!field || !dataSet.Active())
            return QStringLiteral("Name");
        values << field->AsString();
    }
    return values.join(QStringLiteral(", "));
}
