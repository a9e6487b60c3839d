/*
 * Wraps the program's recalculation queue for one creature at a time: marking steps and flushing
 * them, flushing with the statistic block option on, and rolling hit dice into HP_base.
 * RollHitPoints and BaseHitPointRange take their dice texts from the same hitDiceTexts, so the
 * range judges exactly the dice a roll uses. RerollCurrentHitPoints works on the creature table's
 * current record and needs both dmDb and manager.
 */
#include "qordesk/creatures/CreatureRecalculation.h"

#include "platform/db/TField.h"
#include "qordesk/core/data/DbEnsureEditable.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/CreatureRecords.h"
#include "qordesk/core/records/RecalcQueue.h"
#include "qordesk/core/services/DiceRoller.h"
#include "qordesk/core/services/QORmanager.h"
#include "qordesk/creatures/LevelHitPoints.h"
#include "qorparts/data/QorTable.h"

#include <QScopeGuard>
#include <QStringList>

#include <algorithm>

void CreatureRecalculation::Recalculate(int creatureId, quint32 bits)
{
    RecalcQueue &queue = RecalcQueue::Program();
    // With bits of 0 nothing new is marked, and only the steps already pending run.
    if (bits)
        queue.SetFlags(creatureId, bits, true);
    queue.Recalculate(creatureId);
}

void CreatureRecalculation::RecalculateWithStatBlock(int creatureId)
{
    if (creatureId <= 0 || !manager)
        return;
    const QString option = QStringLiteral("StatblockUpdate");
    const bool kept = manager->GetOption(option).toBool();
    manager->SetOption(option, true);
    // The option's old value is read before it is set, and the guard puts it back even when the
    // recalculation throws.
    const auto restore = qScopeGuard([&] { manager->SetOption(option, kept); });
    RecalcQueue::Program().Recalculate(creatureId);
}

namespace {

// The dice texts a creature's hit points are rolled from.
QStringList hitDiceTexts(const QString &classDice, const QString &raceDice, bool pureCharacter)
{
    QStringList texts;
    if (!classDice.trimmed().isEmpty())
        texts.append(classDice);
    // The racial dice count only for a creature that is not a pure character.
    if (!pureCharacter && !raceDice.trimmed().isEmpty())
        texts.append(raceDice);
    return texts;
}

} // namespace

int CreatureRecalculation::RollHitPoints(
    const QString &classDice, const QString &raceDice, bool pureCharacter, int constitutionMod)
{
    int sum = 0;
    for (const QString &text : hitDiceTexts(classDice, raceDice, pureCharacter))
        sum += RollDice(text, constitutionMod, 1) - constitutionMod * LevelHitPoints::DiceCount(text);
    return sum;
}

CreatureRecalculation::BaseRange CreatureRecalculation::BaseHitPointRange(
    const QString &classDice, const QString &raceDice, bool pureCharacter, int constitutionMod)
{
    BaseRange range;
    for (const QString &text : hitDiceTexts(classDice, raceDice, pureCharacter))
        for (const DiceRoller::Term &term : DiceRoller::parse(text))
            if (term.isDice() && term.sign > 0) {
                // A term without a count, such as "d8", still counts as one die.
                const int count = std::max(1, term.count);
                range.dice += count;
                // A die counts at most as its largest face, or as the face that gives the kept 1
                // point: a d4 with Con -5 counts as 6, since 6 - 5 = 1.
                range.most += count * std::max(term.sides, 1 - constitutionMod);
            }
    // Every die gives at least 1, so the least equals the number of dice.
    range.least = range.dice;
    return range;
}

bool CreatureRecalculation::RerollCurrentHitPoints()
{
    if (!dmDb || !manager)
        return false;
    TTable *being = dmDb->tabBeing;
    const int creatureId = dmDb->Creatures().CurrentCreatureId();
    if (creatureId <= 0)
        return false;
    // An edit left open (a typed entry that was refused) is posted first, so that the roll is stored and
    // recalculated at once rather than with whatever posts that edit later.
    if (being->State() == TDataSetState::dsEdit)
        being->Post();
    {
        // The record stays editable only inside this block, so the edit ends before the queue
        // recalculates the creature.
        DbEnsureEditable editable(being);
        auto field = [being](const char *name) { return being->FieldByName(QLatin1String(name)); };
        const int sum = RollHitPoints(field("Class_HD")->AsString(), field("Race_HD")->AsString(),
            field("IsPureCharacter")->AsBoolean(), field("Con_mod")->AsInteger());
        field("HP_base")->SetAsInteger(sum);
        // HP is recomputed from the new HP_base before the recalculation runs.
        manager->UpdateHitPoints();
    }
    RecalcQueue::Program().Recalculate(creatureId);
    return true;
}
