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

QList<ActionTargetList::Row> ActionTargetList::Load()
{
    QList<Row> rows;
    if (!dmDb || !dmDb->db->Connected())
        return rows;
    QList<int> ids;
    for (const QString &id : HostFunctions::ListedCreatureIds().split(u',', Qt::SkipEmptyParts))
        if (id.toInt() > 0)
            ids.append(id.toInt());
    if (ids.isEmpty())
        return rows;
    QStringList idTexts;
    for (int id : std::as_const(ids))
        idTexts.append(QString::number(id));
    TQuery query;
    query.SetDatabase(dmDb->db);
    query.SetSQL(QStringLiteral("select ID, Name, Hp, AC, status, CondSummary, InEncounter, PlayerEncounter from being "
                                "where ID in (%1)")
                     .arg(idTexts.join(u',')));
    query.Open();
    QHash<int, Row> byId;
    for (query.First(); !query.Eof(); query.Next()) {
        Row row;
        row.id = query.FieldByName(QStringLiteral("ID"))->AsInteger();
        row.name = query.FieldByName(QStringLiteral("Name"))->AsString();
        row.hp = query.FieldByName(QStringLiteral("Hp"))->AsInteger();
        row.ac = query.FieldByName(QStringLiteral("AC"))->AsInteger();
        row.status = query.FieldByName(QStringLiteral("status"))->AsString();
        row.conditions = query.FieldByName(QStringLiteral("CondSummary"))->AsString();
        row.encounterStatus = query.FieldByName(QStringLiteral("InEncounter"))->AsInteger();
        row.party = query.FieldByName(QStringLiteral("PlayerEncounter"))->AsInteger();
        byId.insert(row.id, row);
    }
    // In the creature list's order.
    for (int id : std::as_const(ids))
        if (byId.contains(id))
            rows.append(byId.value(id));
    return rows;
}

QString ActionTargetList::StoredTargets()
{
    QVariant value;
    if (!manager || !manager->RunScript(ActionScripts::StoredTargets, &value) || !value.isValid()
        || TScriptValues::IsNull(value))
        return QString();
    return value.toString();
}

QString ActionTargetList::Store(const QList<Row> &chosen)
{
    QList<int> ids;
    QStringList names;
    for (const Row &row : chosen) {
        ids.append(row.id);
        names.append(row.name);
    }
    const ActionScripts::Targets targets = ActionScripts::Describe(ids, names);
    if (manager)
        manager->RunScript(ActionScripts::StoreTargets(targets.ids, targets.description));
    return targets.description;
}
