/*
 * Copies an attack's weapons into the hand fields of the creature record the creature table stands
 * on. handsOf reads the attack's weapon rows in insertion order (rowid) and its shield, and Hold
 * writes them inside an edit scope. Nothing is written for an attack ID of zero or less, a closed
 * or empty creature table, or an attack with neither weapon nor shield.
 */
#include "qordesk/core/records/AttackHands.h"

#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "platform/db/TTable.h"
#include "qordesk/core/data/DbEnsureEditable.h"
#include "qordesk/core/data/TdmDb.h"

namespace {

// The weapon rows of the attack (main hand first) and its shield.
struct Hands
{
    QList<int> weapons;
    int shield = 0;
};

Hands handsOf(TdmDb &db, int creature, int attack)
{
    Hands hands;
    TQuery query;
    query.SetDatabase(db.db);
    TdmDb::SetQuery(&query,
        QStringLiteral("Select WeaponID From creat_attacks_weap Where BeingID = :being And AttackID = :attack "
                       "Order By rowid"),
        { { QStringLiteral("being"), creature }, { QStringLiteral("attack"), attack } });
    query.Open();
    // Only the first two rows are kept, because a creature has two hands; a third weapon row is
    // ignored.
    for (query.First(); !query.Eof() && hands.weapons.size() < 2; query.Next())
        hands.weapons.append(query.Fields().at(0)->AsInteger());
    TdmDb::SetQuery(&query, QStringLiteral("Select ShieldID From creat_attacks Where ID = :attack"),
        { { QStringLiteral("attack"), attack } });
    query.Open();
    if (!query.Eof())
        hands.shield = query.Fields().at(0)->AsInteger();
    return hands;
}

} // namespace

void AttackHands::Hold(TdmDb &db, int attackId)
{
    TTable &being = *db.tabBeing;
    if (attackId <= 0 || !being.Active() || being.IsEmpty())
        return;
    const Hands hands = handsOf(db, being.FieldByName(QStringLiteral("ID"))->AsInteger(), attackId);
    if (hands.weapons.isEmpty() && hands.shield <= 0)
        return;
    DbEnsureEditable editable(&being);
    if (!hands.weapons.isEmpty())
        being.FieldByName(QStringLiteral("PriHand_item"))->SetAsInteger(hands.weapons.first());
    // A second weapon takes the off hand ahead of the shield: weapon rows 7 and 9 with shield 4
    // give main hand 7 and off hand 9.
    if (hands.weapons.size() > 1)
        being.FieldByName(QStringLiteral("OffHand_item"))->SetAsInteger(hands.weapons.at(1));
    else if (hands.shield > 0)
        being.FieldByName(QStringLiteral("OffHand_item"))->SetAsInteger(hands.shield);
}
