/*
 * Reads the creatures that can be targeted from the being table, in the order
 * HostFunctions::FightCreatureIds gives. It reads the current creature's stored target text by
 * script and stores a chosen set of rows as that creature's V_Target and Target_desc. Load and
 * Store share no state; Store takes rows in the shape Load gives them.
 */
#include "qordesk/encounters/ActionTargetList.h"

#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "platform/script/TScriptValues.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/script/HostFunctions.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/encounters/ActionScripts.h"

#include <QHash>

int ActionTargetList::TargetsShownForCreatureID = -1;

namespace {

// readRows reads each of these columns by name, so a column added here needs a matching field read
// there.
const QString rowColumns = QStringLiteral(
    "being.ID, being.Name, being.Hp, being.AC, being.status, being.CondSummary, being.InEncounter, being.PlayerEncounter");

QList<ActionTargetList::Row> readRows(const QString &sql)
{
    QList<ActionTargetList::Row> rows;
    // With no database or no connection, the result is an empty list and no query runs.
    if (!dmDb || !dmDb->db->Connected())
        return rows;
    TQuery query;
    query.SetDatabase(dmDb->db);
    query.SetSQL(sql);
    query.Open();
    for (query.First(); !query.Eof(); query.Next()) {
        ActionTargetList::Row row;
        row.id = query.FieldByName(QStringLiteral("ID"))->AsInteger();
        row.name = query.FieldByName(QStringLiteral("Name"))->AsString();
        row.hp = query.FieldByName(QStringLiteral("Hp"))->AsInteger();
        row.ac = query.FieldByName(QStringLiteral("AC"))->AsInteger();
        row.status = query.FieldByName(QStringLiteral("status"))->AsString();
        row.conditions = query.FieldByName(QStringLiteral("CondSummary"))->AsString();
        row.encounterStatus = query.FieldByName(QStringLiteral("InEncounter"))->AsInteger();
        row.party = query.FieldByName(QStringLiteral("PlayerEncounter"))->AsInteger();
        rows.append(row);
    }
    return rows;
}

} // namespace

QList<ActionTargetList::Row> ActionTargetList::Load()
{
    if (!dmDb || !dmDb->db->Connected())
        return {};
    // The fight's creatures, in the list's order, as the turns walk them: while an encounter is under way
    // these are its creatures whatever the list shows (a new start shows it by the map), else the list's.
    const QStringList idTexts = HostFunctions::FightCreatureIds().split(u',', Qt::SkipEmptyParts);
    // No fight creatures gives an empty list without building an "in ()" query.
    if (idTexts.isEmpty())
        return {};
    const QList<Row> found
        = readRows(QStringLiteral("select %1 from being where ID in (%2)").arg(rowColumns, idTexts.join(u',')));
    // The "in" query returns rows in no set order, so the hash puts them back in the fight's
    // order. For example, "15,12" yields row 15, then row 12. IDs without a row are dropped, and a
    // repeated ID gives a repeated row.
    QHash<int, Row> byId;
    for (const Row &row : found)
        byId.insert(row.id, row);
    QList<Row> rows;
    for (const QString &id : std::as_const(idTexts))
        if (byId.contains(id.toInt()))
            rows.append(byId.value(id.toInt()));
    return rows;
}

QString ActionTargetList::StoredTargets()
{
    QVariant value;
    // A failed script, an invalid value or a script null all give an empty text.
    if (!manager || !manager->RunScript(ActionScripts::StoredTargets, &value) || !value.isValid()
        || TScriptValues::IsNull(value))
        return QString();
    return value.toString();
}

QString ActionTargetList::Store(const QList<Row> &chosen, IdForm form)
{
    QList<int> ids;
    QStringList names;
    for (const Row &row : chosen) {
        ids.append(row.id);
        names.append(row.name);
    }
    const ActionScripts::Targets targets = ActionScripts::Describe(ids, names);
    // For IDs 12 and 15, Wrapped stores ":12:15:" and Joined stores "12:15"; the description is
    // the same either way. Without a manager nothing is stored, but the description is still
    // returned.
    const QString stored = form == IdForm::Wrapped ? ActionScripts::WrappedTargets(ids) : targets.ids;
    if (manager)
        manager->RunScript(ActionScripts::StoreTargets(stored, targets.description));
    return targets.description;
}
