/*
 * Runs campaign-wide maintenance on the module's database. RestrictToSourcesInUse clears the
 * InSource flag on every row of six tables, then sets it again where the row's Source is a source
 * marked in use. RepairRecordIdCounters reads counter-to-table references from the configuration's
 * IDmaps text, checks every name against the schema, and then raises each counter above the
 * highest value found. CopyItemTypeVarsToInstances writes each item type's variables into the Vars
 * of every instance made from it. The query steps share the data module's general query, opening
 * and closing it for each use.
 */
#include "qordesk/core/data/CampaignMaintenance.h"

#include "platform/db/EDatabaseError.h"
#include "platform/db/TDataSource.h"
#include "platform/db/TDatabase.h"
#include "platform/db/TField.h"
#include "platform/db/TTable.h"
#include "platform/sys/Dialogs.h"
#include "qordesk/core/data/DbEnsureEditable.h"
#include "qordesk/core/data/DetachedMaster.h"
#include "qordesk/core/data/SchemaNames.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/VarsMemo.h"
#include "qorparts/data/QorQuery.h"

#include <QRegularExpression>
#include <QVariantMap>

namespace {

// The whitespace pattern is built once and used to split an IDmaps line into words.
const QRegularExpression &blanks()
{
    static const QRegularExpression pattern(QStringLiteral("\\s+"));
    return pattern;
}

// The table as the database holds it, or an error naming the reference.
QString checkedTable(TDatabase &database, const QString &table)
{
    // A table name must pass the schema-name check and exist in the database, because the name is
    // later pasted into the text of a select.
    if (!SchemaNames::isTableName(table) || !database.TableExists(table))
        throw EDatabaseError(
            QStringLiteral("IDmaps names the table \"%1\", which the database does not have.").arg(table));
    return table;
}

QString checkedField(TDatabase &database, const QString &table, const QString &field)
{
    // The match ignores case and returns the spelling from the table description, so "id" in
    // IDmaps gives "ID" when the table defines "ID".
    if (SchemaNames::isFieldName(field)) {
        for (const TFieldDef &def : database.ReadTableDescription(table).Fields) {
            if (def.Name.compare(field, Qt::CaseInsensitive) == 0)
                return def.Name;
        }
    }
    throw EDatabaseError(
        QStringLiteral("IDmaps names the field \"%1\" of the table \"%2\", which it does not have.")
            .arg(field, table));
}

// A counter is an integer field of the configuration record named "id...".
QString checkedCounter(TTable &config, const QString &counter)
{
    // A counter must match a configuration field ignoring case, start with "id" and be ftInteger;
    // the field's own spelling is returned.
    for (TField *field : config.Fields()) {
        if (field->FieldName().compare(counter, Qt::CaseInsensitive) == 0
            && field->FieldName().startsWith(QLatin1String("id"), Qt::CaseInsensitive)
            && field->DataType() == TFieldType::ftInteger)
            return field->FieldName();
    }
    throw EDatabaseError(
        QStringLiteral("IDmaps names the counter \"%1\", which the configuration record does not have.")
            .arg(counter));
}

qint64 highestValue(TdmDb &db, const QString &table, const QString &field)
{
    QorQuery &query = *db.qryGen;
    TdmDb::SetQuery(&query, QStringLiteral("select max(%1) from %2").arg(field, table));
    query.Open();
    // An empty table yields a null maximum, which converts to 0.
    const qint64 highest = query.Fields().isEmpty() ? 0 : query.Fields().first()->AsVariant().toLongLong();
    query.Close();
    return highest;
}

} // namespace

// These are the six tables that RestrictToSourcesInUse updates by their Source and InSource
// columns.
const QStringList &CampaignMaintenance::SourcedTables()
{
    static const QStringList tables { QStringLiteral("Race"), QStringLiteral("Classes"),
        QStringLiteral("Skills"), QStringLiteral("Feats"), QStringLiteral("Items"),
        QStringLiteral("Spells") };
    return tables;
}

bool CampaignMaintenance::AskAndRestrictToSourcesInUse(TdmDb &db, bool unsourcedStayInUse)
{
    // If the user declines, nothing is changed and false is returned.
    if (!Dialogs::confirm(
            QStringLiteral("This will set the entire system to only include\nthe Sources you've "
                           "specified as \"In Use\".\nAre you sure you wish to continue?")))
        return false;
    RestrictToSourcesInUse(db, unsourcedStayInUse);
    return true;
}

void CampaignMaintenance::RestrictToSourcesInUse(TdmDb &db, bool unsourcedStayInUse)
{
    QVariantMap sources;
    QStringList placeholders;
    TTable &sourceTable = *db.tabSrc;
    sourceTable.First();
    for (; !sourceTable.Eof(); sourceTable.Next()) {
        if (!sourceTable.FieldByName(QStringLiteral("InUse"))->AsBoolean())
            continue;
        // Each in-use source gets its own bound parameter, so two in-use sources give the
        // condition "Source in (:source0, :source1)".
        const QString name = QStringLiteral("source%1").arg(placeholders.size());
        placeholders.append(QLatin1Char(':') + name);
        sources.insert(name, sourceTable.FieldByName(QStringLiteral("Source"))->AsString());
    }
    // The source table is rewound after the scan.
    sourceTable.First();

    const QString condition = QStringLiteral("Source in (%1)").arg(placeholders.join(QStringLiteral(", ")))
        + (unsourcedStayInUse ? QStringLiteral(" or Source = ''") : QString());
    for (const QString &table : SourcedTables()) {
        // Every row is cleared first, and the second update runs only when at least one source is
        // in use. With none in use, every row stays out, including unsourced rows when
        // unsourcedStayInUse is set.
        db.ExecSQL(QStringLiteral("update %1 set InSource = false").arg(table));
        if (!placeholders.isEmpty())
            db.ExecSQL(
                QStringLiteral("update %1 set InSource = true where %2").arg(table, condition), sources);
    }
}

// Splits IDmaps into lines, treating CR as a line end, and stops after maxCounterMaps maps. The
// first word is the counter. With three or more words, the references start at the third word;
// otherwise the second word is the only reference. For example, "idItem = Items
// ItemInst(OriginItemID)" gives Items.ID and ItemInst.OriginItemID.
QList<CampaignMaintenance::CounterMap> CampaignMaintenance::ParseCounterMaps(const QString &idMaps)
{
    QList<CounterMap> maps;
    QString text = idMaps;
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (maps.size() >= maxCounterMaps)
            break;
        const QString trimmed = line.trimmed();
        // Only a space marks a usable line, so a line whose words are separated by tabs alone is
        // skipped.
        if (!trimmed.contains(QLatin1Char(' ')))
            continue;
        const QStringList words = trimmed.split(blanks(), Qt::SkipEmptyParts);
        CounterMap map;
        map.counter = words.first();
        const QStringList tables = words.size() > 2 ? words.mid(2) : words.mid(1, 1);
        for (const QString &reference : tables) {
            const qsizetype open = reference.indexOf(QLatin1Char('('));
            if (open < 0) {
                map.references.append({ reference.trimmed(), QStringLiteral("ID") });
                continue;
            }
            // Without a closing parenthesis, the field is the rest of the word after the opening
            // one.
            const qsizetype close = reference.indexOf(QLatin1Char(')'), open);
            map.references.append({ reference.left(open).trimmed(),
                reference.mid(open + 1, close < 0 ? -1 : close - open - 1).trimmed() });
        }
        maps.append(map);
    }
    return maps;
}

void CampaignMaintenance::RepairRecordIdCounters(TdmDb &db)
{
    TTable &config = *db.tabConfig;
    TDatabase &database = *db.db;
    const QList<CounterMap> maps = ParseCounterMaps(config.FieldByName(QStringLiteral("IDmaps"))->AsString());

    // Every name is checked before anything is read, so a bad line changes nothing.
    struct Repair
    {
        QString counter;
        qint64 highest = 0;
    };
    QList<Repair> repairs;
    QList<std::pair<QString, QString>> fields;
    // Every check throws EDatabaseError before any maximum is read, so a bad name leaves all
    // counters as they were. The fields list is flat, in map-then-reference order.
    for (const CounterMap &map : maps) {
        repairs.append({ checkedCounter(config, map.counter), 0 });
        for (const CounterMap::Reference &reference : map.references) {
            const QString table = checkedTable(database, reference.table);
            fields.append({ table, checkedField(database, table, reference.field) });
        }
    }
    // The index at walks fields in the same order it was filled, so fields[at] is the reference
    // being read.
    int at = 0;
    for (int i = 0; i < maps.size(); ++i) {
        for (int r = 0; r < maps[i].references.size(); ++r, ++at)
            repairs[i].highest
                = qMax(repairs[i].highest, highestValue(db, fields[at].first, fields[at].second));
    }

    {
        // Each counter becomes one more than the larger of its own value and the highest value
        // found: counter 40 with highest 57 gives 58, and counter 90 with highest 57 gives 91. A
        // counter is never lowered.
        DbEnsureEditable editable(&config);
        for (const Repair &repair : std::as_const(repairs)) {
            TField *field = config.FieldByName(repair.counter);
            field->SetAsInteger(int(qMax<qint64>(field->AsInteger(), repair.highest) + 1));
        }
    }
    // The run's counters would otherwise hand out from what they cached and write it back at the end.
    for (const Repair &repair : std::as_const(repairs))
        db.counters().forget(repair.counter);
}

int CampaignMaintenance::CopyItemTypeVarsToInstances(TdmDb &db, const VarsCopyRules &rules)
{
    TTable &instances = *db.tabItemInst;
    const DetachedMaster allInstances(&instances);

    int rewritten = 0;
    QorQuery &typeQuery = *db.qryGen;
    // Each instance looks up its type's Vars by OriginItemID through the shared query. An instance
    // whose type is not found gets empty text and is skipped.
    for (instances.First(); !instances.Eof(); instances.Next()) {
        TdmDb::SetQuery(&typeQuery, QStringLiteral("select Vars from items where ID = :id"),
            { { QStringLiteral("id"), instances.FieldByName(QStringLiteral("OriginItemID"))->AsVariant() } });
        typeQuery.Open();
        const QString typeVars = typeQuery.Eof() ? QString() : typeQuery.Fields().first()->AsString();
        typeQuery.Close();

        const QList<std::pair<QString, QString>> variables = VarsMemo(typeVars).variables();
        if (variables.isEmpty())
            continue;
        TField *varsField = instances.FieldByName(QStringLiteral("Vars"));
        VarsMemo instanceVars(varsField->AsString());
        for (const auto &[name, value] : variables) {
            // A negative maxValueLength keeps the value whole; otherwise the value is cut to that
            // length and trimmed, so length 3 turns "abc def" into "abc". An empty result is
            // passed to setValue only when emptyValueRemoves is set.
            const QString kept
                = rules.maxValueLength < 0 ? value : value.left(rules.maxValueLength).trimmed();
            if (kept.isEmpty() && !rules.emptyValueRemoves)
                continue;
            instanceVars.setValue(name, kept);
        }
        // Every instance whose type has variables is written back and counted, even when its text
        // is unchanged.
        DbEnsureEditable editable(&instances);
        varsField->SetAsString(instanceVars.text());
        ++rewritten;
    }
    return rewritten;
}
