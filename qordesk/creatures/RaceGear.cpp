/*
 * Copies a race's items, attack routines with their weapon rows, and feats into the creature
 * tables as rows that a creature owns. Items are written first, and a map from each race item ID
 * to its new copy lets attacks, shields and weapons point at the creature's copies. Reads go
 * through fresh queries on the data module's database. Writes go through the data module's tables,
 * one row appended and posted at a time. WriteWhereNone counts the creature's existing rows and
 * calls each writer only where none exist.
 */
#include "qordesk/creatures/RaceGear.h"

#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "platform/db/TTable.h"
#include "qordesk/core/data/CopyFields.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/services/QORmanager.h"

#include <QHash>

namespace {

TField *FieldOf(TDataSet *dataSet, const char *name)
{
    return dataSet->FieldByName(QLatin1String(name));
}

} // namespace

void RaceGear::WriteItemsAndAttacks(int raceId, int creatureId)
{
    // Reopens the given query on the shared database with a single ":owner" parameter, so the same
    // weapons query is reused for each attack.
    const auto rowsOf = [](TQuery &query, const char *sql, int owner) {
        query.Close();
        query.SetDatabase(dmDb->db);
        TdmDb::SetQuery(&query, QLatin1String(sql), { { QStringLiteral("owner"), owner } });
        query.Open();
    };
    // The race's item IDs to the creature's copies.
    QHash<int, int> copies;
    TQuery raceItems;
    rowsOf(raceItems, "select * from itemrace where OwnerCreatID = :owner order by ID", raceId);
    TTable *items = dmDb->tabItemInst;
    for (raceItems.First(); !raceItems.Eof(); raceItems.Next()) {
        // Each item draws a new ID from the "idBeing" counter. The race row's ID and owner are
        // left out of CopyFields and set by hand just after.
        const int copy = NextID(QStringLiteral("idBeing"));
        items->Append();
        CopyFields(items, &raceItems, QStringLiteral(":ID:OwnerCreatID:"));
        FieldOf(items, "ID")->SetAsInteger(copy);
        FieldOf(items, "OwnerCreatID")->SetAsInteger(creatureId);
        items->Post();
        // For example, race item 12 copied as 340 stores 12→340, which the attack and weapon rows
        // below look up.
        copies.insert(FieldOf(&raceItems, "ID")->AsInteger(), copy);
    }
    TQuery raceAttacks, raceWeapons;
    rowsOf(raceAttacks, "select * from race_attacks where IDbeing = :owner order by ID", raceId);
    TTable *attacks = dmDb->tabCreat_Attacks;
    for (raceAttacks.First(); !raceAttacks.Eof(); raceAttacks.Next()) {
        rowsOf(raceWeapons, "select * from race_attacks_weap where AttackID = :owner", FieldOf(&raceAttacks, "ID")->AsInteger());
        // A routine whose weapons are not among the race's items would be an attack without a weapon.
        bool armed = !raceWeapons.IsEmpty();
        for (raceWeapons.First(); !raceWeapons.Eof(); raceWeapons.Next())
            armed = armed && copies.contains(FieldOf(&raceWeapons, "WeaponID")->AsInteger());
        if (!armed)
            continue;
        // Attack IDs come from the "idItem" counter, not the one used for items.
        const int attackId = NextID(QStringLiteral("idItem"));
        attacks->Append();
        CopyFields(attacks, &raceAttacks, QStringLiteral(":ID:IDbeing:ShieldID:"));
        FieldOf(attacks, "ID")->SetAsInteger(attackId);
        FieldOf(attacks, "IDbeing")->SetAsInteger(creatureId);
        // A shield ID that is not among the copies, 0 included, is written as 0.
        FieldOf(attacks, "ShieldID")->SetAsInteger(copies.value(FieldOf(&raceAttacks, "ShieldID")->AsInteger(), 0));
        attacks->Post();
        TTable *weapons = dmDb->tabCreat_AttackWeap;
        // The weapons query still holds this attack's rows from the check above, so it is walked
        // again from First. Every WeaponID here is in copies, or the routine would have been
        // skipped.
        for (raceWeapons.First(); !raceWeapons.Eof(); raceWeapons.Next()) {
            weapons->Append();
            CopyFields(weapons, &raceWeapons, QStringLiteral(":AttackID:WeaponID:"));
            FieldOf(weapons, "BeingID")->SetAsInteger(creatureId);
            FieldOf(weapons, "AttackID")->SetAsInteger(attackId);
            FieldOf(weapons, "WeaponID")->SetAsInteger(copies.value(FieldOf(&raceWeapons, "WeaponID")->AsInteger()));
            weapons->Post();
        }
    }
}

void RaceGear::WriteFeats(int raceId, int creatureId)
{
    TQuery raceFeats;
    raceFeats.SetDatabase(dmDb->db);
    // Only the feat ID and SubType are read from the race; each creature feat row gets no ID of
    // its own here.
    TdmDb::SetQuery(&raceFeats, QStringLiteral("select feat_id, SubType from race_feats where race_id = :race"),
        { { QStringLiteral("race"), raceId } });
    raceFeats.Open();
    TTable *feats = dmDb->tabCreat_Feats;
    for (raceFeats.First(); !raceFeats.Eof(); raceFeats.Next()) {
        feats->Append();
        FieldOf(feats, "Feat_ID")->SetAsInteger(FieldOf(&raceFeats, "feat_id")->AsInteger());
        FieldOf(feats, "Char_ID")->SetAsInteger(creatureId);
        FieldOf(feats, "SubType")->SetAsString(FieldOf(&raceFeats, "SubType")->AsString());
        feats->Post();
    }
}

void RaceGear::WriteWhereNone(int raceId, int creatureId)
{
    const auto has = [creatureId](const char *sql) {
        TQuery query;
        query.SetDatabase(dmDb->db);
        TdmDb::SetQuery(&query, QLatin1String(sql), { { QStringLiteral("creature"), creatureId } });
        query.Open();
        // A count(*) query returns one row, so its first field is the count.
        return query.Fields().at(0)->AsInteger() > 0;
    };
    // Items and attacks are written together only when the creature has neither: one existing item
    // or attack blocks both.
    if (!has("select count(*) from itemInst where OwnerCreatID = :creature")
        && !has("select count(*) from creat_attacks where IDbeing = :creature"))
        WriteItemsAndAttacks(raceId, creatureId);
    if (!has("select count(*) from char_feats where Char_ID = :creature"))
        WriteFeats(raceId, creatureId);
}
