/*
 * Fills gaps in a campaign database from the shipped rule files, in one transaction. AbilityAdj of
 * race rows and Available of actionSec rows are set from the shipped text where the campaign row
 * with the same ID and name has empty text. A race's V_Quadruped line is appended to its Vars when
 * the campaign row has no such line. The IDs touched are returned for each kind. A rule file that
 * does not load, or that lacks the expected table, leaves its kind untouched.
 */
#include "qordesk/core/data/RuleDataCompletion.h"

#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "qordesk/core/data/DbTransaction.h"
#include "qordesk/core/data/StarterData.h"
#include "qordesk/core/data/TdmDb.h"

#include <QDir>
#include <QRegularExpression>

namespace {

// The shipped rows of one table of the rules folder; none when the file is missing or unreadable.
StarterData shipped(const QString &rulesFolder, const QString &fileName)
{
    StarterData data;
    if (!data.load(QDir(rulesFolder).filePath(fileName)))
        return {};
    return data;
}

QVariant valueOf(const StarterTable &table, const QVariantList &row, const char *field)
{
    // Column positions come from the file's field list; a field that is not listed, or a row that
    // is too short, gives an invalid QVariant.
    const qsizetype at = table.Fields.indexOf(QLatin1String(field), 0);
    return at >= 0 && at < row.size() ? row.at(at) : QVariant();
}

// The campaign's row of the table with this ID and name, its one field: invalid when there is none.
QVariant campaignValue(TDatabase &database, const QString &sql, const QVariant &id, const QVariant &name)
{
    TQuery query;
    query.SetDatabase(&database);
    TdmDb::SetQuery(&query, sql, { { QStringLiteral("id"), id }, { QStringLiteral("name"), name } });
    query.Open();
    // An invalid result means no campaign row matches both the ID and the name, and callers then
    // skip the row.
    if (query.Eof())
        return {};
    const QVariant value = query.Fields().at(0)->Value();
    // A null field becomes an empty string, which stays valid, so callers can tell an empty field
    // from a missing row.
    return value.isNull() ? QVariant(QString()) : value;
}

void store(TDatabase &database, const QString &sql, const QVariant &id, const QVariant &value)
{
    TQuery query;
    query.SetDatabase(&database);
    TdmDb::SetQuery(&query, sql, { { QStringLiteral("id"), id }, { QStringLiteral("value"), value } });
    query.ExecSQL();
}

// Sets the shipped text of the field on each shipped row (the same ID and name) whose campaign text is empty;
// the IDs of the rows set.
QList<int> completeEmptyText(TDatabase &database, const StarterTable &table, const char *tableName, const char *field)
{
    QList<int> completed;
    // The table and field names are the program's literals, never read from a file.
    const QString name = QLatin1String(field), tableText = QLatin1String(tableName);
    for (const QVariantList &row : table.Rows) {
        const QString shippedText = valueOf(table, row, field).toString().trimmed();
        // A row with no shipped text has nothing to give.
        if (shippedText.isEmpty())
            continue;
        const QVariant id = valueOf(table, row, "ID");
        const QVariant stored = campaignValue(database,
            QStringLiteral("select %1 from %2 where ID = :id and Name = :name").arg(name, tableText), id,
            valueOf(table, row, "Name"));
        // A campaign text of "  " is completed; a text of "x" is kept; a row with no campaign
        // match is skipped.
        if (!stored.isValid() || !stored.toString().trimmed().isEmpty())
            continue;
        // The update matches on ID only; the name was already checked by the select.
        store(database, QStringLiteral("update %2 set %1 = :value where ID = :id").arg(name, tableText), id, shippedText);
        completed.append(id.toInt());
    }
    return completed;
}

} // namespace

RuleDataCompletion::Completed RuleDataCompletion::Complete(TDatabase &database, const QString &rulesFolder)
{
    Completed completed;
    const StarterData races = shipped(rulesFolder, QStringLiteral("race.json"));
    const StarterData actions = shipped(rulesFolder, QStringLiteral("actionSec.json"));
    // MultilineOption lets ^ and $ match at each line of the Vars text, so a V_Quadruped line
    // anywhere in it is found.
    const QRegularExpression quadruped(QStringLiteral("^V_Quadruped=.*$"), QRegularExpression::MultilineOption);
    // Joins a transaction already open on the database, in which case the outer scope decides
    // whether these updates stay.
    DbTransaction transaction(&database);
    if (const StarterTable *table = races.findTable(QStringLiteral("race"))) {
        completed.raceAdjustments = completeEmptyText(database, *table, "race", "AbilityAdj");
        for (const QVariantList &row : table->Rows) {
            const QRegularExpressionMatch line = quadruped.match(valueOf(*table, row, "Vars").toString());
            if (!line.hasMatch())
                continue;
            const QVariant id = valueOf(*table, row, "ID");
            const QVariant vars = campaignValue(
                database, QStringLiteral("select Vars from race where ID = :id and Name = :name"), id, valueOf(*table, row, "Name"));
            // Skipped when the campaign row is missing or already has a V_Quadruped line of any
            // value, so the campaign's own value is kept.
            if (!vars.isValid() || quadruped.match(vars.toString()).hasMatch())
                continue;
            QString text = vars.toString();
            // Campaign Vars "A=1" gets "\r\n" and then the line; empty Vars gets only the line.
            // trimmed drops the "\r" that .* takes in from a "\r\n" line end.
            if (!text.isEmpty() && !text.endsWith(u'\n'))
                text += QStringLiteral("\r\n");
            store(database, QStringLiteral("update race set Vars = :value where ID = :id"), id,
                text + line.captured(0).trimmed() + QStringLiteral("\r\n"));
            completed.races.append(id.toInt());
        }
    }
    if (const StarterTable *table = actions.findTable(QStringLiteral("actionSec"))) {
        completed.actions = completeEmptyText(database, *table, "actionSec", "Available");
    }
    // Commits only if this scope began the transaction; an exception before this point rolls back
    // every update made here.
    transaction.Commit();
    return completed;
}
