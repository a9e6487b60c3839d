/*
 * Builds the SQL for the candidate and party lists and changes creature rows in Being. Source and
 * GroupChoices return statements with named parameters, filtered by the CurrentAdventure of the
 * config record, and PartyQuery splits creatures by PlayerEncounter 10. Add and Remove go through
 * update, which runs one statement per ID in a single transaction and sums the affected rows read
 * from qryGen. Single-creature changes go through updateCreature. Every change path ends with a
 * request for the "EncounterList" refresh.
 */
#include "qordesk/encounters/EncounterParties.h"

#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "platform/db/TTable.h"
#include "qordesk/core/data/DbTransaction.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/services/QORmanager.h"

namespace {

// Gives 0 when the config table is missing, closed or empty, and the adventure statements then
// bind 0.
int currentAdventure(TdmDb &db)
{
    if (!db.tabConfig || !db.tabConfig->Active() || db.tabConfig->IsEmpty())
        return 0;
    return db.tabConfig->FieldByName(QStringLiteral("CurrentAdventure"))->AsInteger();
}

void requestListRefresh()
{
    if (manager)
        manager->RequestRefresh(QStringLiteral("EncounterList"), false);
}

// One creature's fields by bound values; false when no creature has the ID.
bool updateCreature(TdmDb &db, int id, const QString &assignments, const QVariantMap &values = {})
{
    // An "id" in values is overwritten by the creature's ID.
    QVariantMap params = values;
    params.insert(QStringLiteral("id"), id);
    db.ExecSQL(QStringLiteral("Update Being set %1 where ID = :id").arg(assignments), params);
    requestListRefresh();
    // The result comes from qryGen's affected-row count after the statement: no row with the ID
    // gives false.
    return db.qryGen->RowsAffected() > 0;
}

} // namespace

EncounterParties::Statement EncounterParties::Source(TdmDb &db, SourceMode mode, int groupId)
{
    const int adventure = currentAdventure(db);
    // OneGroup, and any value outside the enum, falls through to the group statement below.
    switch (mode) {
    case SourceMode::AdventureGroups:
        return { QStringLiteral("select Name, id from Groups where AdvID = :adventure Order by Name"),
            { { QStringLiteral("adventure"), adventure } } };
    case SourceMode::CurrentMap:
        return { QStringLiteral("select Name, CR, id from Being where id_Map = "
                                "(select CurrentMap from Adventure where ID = :adventure) Order by Name"),
            { { QStringLiteral("adventure"), adventure } } };
    case SourceMode::Adventure:
        return { QStringLiteral("select Name, CR, id from Being where id_Adventure = :adventure Order by Name"),
            { { QStringLiteral("adventure"), adventure } } };
    case SourceMode::AllGroups:
        return { QStringLiteral("select Name, id from Groups Order by Name"), {} };
    case SourceMode::Everyone:
        // Creatures with an ID of 0 or below are never offered.
        return { QStringLiteral("select Name, id from Being where id > 0 Order by Name"), {} };
    case SourceMode::OneGroup:
        break;
    }
    // Group 0 binds group_id = 0, which lists the creatures in no group.
    return { QStringLiteral("select Name, CR, id from Being where group_id = :grp Order by Name"),
        { { QStringLiteral("grp"), groupId } } };
}

EncounterParties::Statement EncounterParties::GroupChoices(TdmDb &db, bool anyAdventure)
{
    if (anyAdventure)
        return { QStringLiteral("select Name, id from Groups Order by Name"), {} };
    return { QStringLiteral("select Name, id from Groups where AdvID = :adventure Order by Name"),
        { { QStringLiteral("adventure"), currentAdventure(db) } } };
}

bool EncounterParties::ListsGroups(SourceMode mode)
{
    return mode == SourceMode::AdventureGroups || mode == SourceMode::AllGroups;
}

QString EncounterParties::PartyQuery(bool players)
{
    // The players are PlayerEncounter 10; the other list takes every value but 10, so side 0 as
    // well as 11.
    return QStringLiteral("select Name, ClassDesc, CR, InEncounter, Activ, FlatFooted, ID from Being "
                          "where (InEncounter > 0) and (PlayerEncounter %1 10) order by Name")
        .arg(players ? QStringLiteral("=") : QStringLiteral("<>"));
}

int EncounterParties::update(TdmDb &db, const QString &sql, const QList<int> &ids, const QVariantMap &params)
{
    int changed = 0;
    {
        // All rows change or none; the refresh is asked for only after the transaction scope has
        // closed.
        DbTransaction transaction(db.db);
        for (int id : ids) {
            QVariantMap values = params;
            values.insert(QStringLiteral("id"), id);
            db.ExecSQL(sql, values);
            changed += db.qryGen->RowsAffected();
        }
        // The sum counts rows, not IDs: with groups, one group ID of three creatures adds 3.
        transaction.Commit();
    }
    requestListRefresh();
    return changed;
}

int EncounterParties::Add(TdmDb &db, const QList<int> &ids, int party, bool groups)
{
    // With groups, each ID is a group ID and every creature of that group changes.
    const QString sql = groups
        ? QStringLiteral("Update Being set InEncounter = 1, PlayerEncounter = :party where group_id = :id")
        : QStringLiteral("Update Being set InEncounter = 1, PlayerEncounter = :party where ID = :id");
    return update(db, sql, ids, { { QStringLiteral("party"), party } });
}

int EncounterParties::Remove(TdmDb &db, const QList<int> &ids)
{
    // Works by creature ID only, even for creatures added by group.
    return update(
        db, QStringLiteral("Update Being set InEncounter = 0, PlayerEncounter = 0 where ID = :id"), ids, {});
}

int EncounterParties::Clear(TdmDb &db, bool players)
{
    // The opponents are every creature in the encounter not on the players' side, as the list shows them.
    db.ExecSQL(QStringLiteral("Update Being set InEncounter = 0, PlayerEncounter = 0 "
                              "where (InEncounter > 0) AND (PlayerEncounter %1 10)")
                   .arg(players ? QStringLiteral("=") : QStringLiteral("<>")));
    // A single statement, so no transaction is opened.
    const int changed = db.qryGen->RowsAffected();
    requestListRefresh();
    return changed;
}

bool EncounterParties::SetStatus(TdmDb &db, int id, int status)
{
    // An out-of-range status changes no row, but the refresh is still requested.
    if (status < 0 || status > 3) {
        requestListRefresh();
        return false;
    }
    return updateCreature(db, id, QStringLiteral("InEncounter = :status"), { { QStringLiteral("status"), status } });
}

bool EncounterParties::ToggleActive(TdmDb &db, int id)
{
    // NULL and 2 both become 1.
    return updateCreature(db, id, QStringLiteral("Activ = CASE WHEN Activ = 1 THEN 0 ELSE 1 END"));
}

bool EncounterParties::ToggleFlatFooted(TdmDb &db, int id)
{
    // NULL and 0 become 1 and 1 becomes 0, but 2 becomes -1.
    return updateCreature(db, id, QStringLiteral("FlatFooted = 1 - COALESCE(FlatFooted, 0)"));
}

QString EncounterParties::StatusText(int status)
{
    // Indexed by the EncounterStatus values 0 to 3; any other value gives an empty text.
    static const char *const texts[] = { "Not Present", "Active", "Defeated", "Defeated (XP processed)" };
    return status >= 0 && status < 4 ? QLatin1String(texts[status]) : QString();
}
