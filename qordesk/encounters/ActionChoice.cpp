#include "qordesk/encounters/ActionChoice.h"

#include "platform/db/TField.h"
#include "platform/db/TQuery.h"
#include "platform/db/TTable.h"
#include "qordesk/core/data/DbEnsureEditable.h"
#include "qordesk/core/data/TdmDb.h"

#include <memory>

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

QString ActionChoice::Word(Source source)
{
    switch (source) {
    case Source::Attack:
        return QStringLiteral("Attack");
    case Source::Spell:
        return QStringLiteral("Spell");
    case Source::ClassFeature:
        return QStringLiteral("Class Feature");
    case Source::Skill:
        return QStringLiteral("Skill");
    case Source::Item:
        return QStringLiteral("Item Use");
    case Source::Feat:
        return QStringLiteral("Feat");
    case Source::RaceAbility:
        return QStringLiteral("Ability");
    }
    return {};
}

int ActionChoice::Number(Source source)
{
    return 2 + static_cast<int>(source);
}

void ActionChoice::Apply(TdmDb &db, const Choice &choice)
{
    TTable &being = *db.tabBeing;
    if (!being.Active() || being.IsEmpty())
        return;
    DbEnsureEditable editable(&being);
    // Every kind names its action, so the record never keeps the texts of the one chosen before.
    being.FieldByName(QStringLiteral("Action_pri"))->SetAsString(Word(choice.source));
    being.FieldByName(QStringLiteral("Action_sec"))
        ->SetAsString(choice.source == Source::Attack ? QStringLiteral("Melee") : choice.name.left(40));
    being.FieldByName(QStringLiteral("status"))->SetAsString((Word(choice.source) + QStringLiteral(": ") + choice.name).left(50));
    being.FieldByName(QStringLiteral("ActionNumPri"))->SetAsInteger(Number(choice.source));
    being.FieldByName(QStringLiteral("ActionNumSec"))->SetAsInteger(choice.id);
    if (choice.source != Source::Attack)
        return;
    const Hands hands = handsOf(db, being.FieldByName(QStringLiteral("ID"))->AsInteger(), choice.id);
    if (!hands.weapons.isEmpty())
        being.FieldByName(QStringLiteral("PriHand_item"))->SetAsInteger(hands.weapons.first());
    if (hands.weapons.size() > 1)
        being.FieldByName(QStringLiteral("OffHand_item"))->SetAsInteger(hands.weapons.at(1));
    else if (hands.shield > 0)
        being.FieldByName(QStringLiteral("OffHand_item"))->SetAsInteger(hands.shield);
}
