/*
 * Writes a chosen action into the current creature record: the kind's word and number, the chosen
 * row's id and name, and a status text. An attack also holds its weapons through AttackHands.
 */
#include "qordesk/encounters/ActionChoice.h"

#include "platform/db/TField.h"
#include "platform/db/TTable.h"
#include "qordesk/core/data/DbEnsureEditable.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/AttackHands.h"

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
    // The kind's place in the enum plus 2, so Attack gives 2, Skill 5 and RaceAbility 8.
    return 2 + static_cast<int>(source);
}

void ActionChoice::Apply(TdmDb &db, const Choice &choice)
{
    TTable &being = *db.tabBeing;
    // With no open record or an empty one, nothing is written.
    if (!being.Active() || being.IsEmpty())
        return;
    DbEnsureEditable editable(&being);
    // Every kind names its action, so the record never keeps the texts of the one chosen before.
    being.FieldByName(QStringLiteral("Action_pri"))->SetAsString(Word(choice.source));
    being.FieldByName(QStringLiteral("Action_sec"))
        ->SetAsString(choice.source == Source::Attack ? QStringLiteral("Melee") : choice.name.left(40));
    // The whole status is cut to 50 characters. For example, a spell named "Fireball" gives
    // "Spell: Fireball".
    being.FieldByName(QStringLiteral("status"))->SetAsString((Word(choice.source) + QStringLiteral(": ") + choice.name).left(50));
    being.FieldByName(QStringLiteral("ActionNumPri"))->SetAsInteger(Number(choice.source));
    being.FieldByName(QStringLiteral("ActionNumSec"))->SetAsInteger(choice.id);
    if (choice.source == Source::Attack)
        AttackHands::Hold(db, choice.id);
}
