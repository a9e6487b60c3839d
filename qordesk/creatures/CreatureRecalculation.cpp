#include "qordesk/creatures/CreatureRecalculation.h"

#include "platform/db/TField.h"
#include "qordesk/core/data/DbEnsureEditable.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/records/CreatureRecords.h"
#include "qordesk/core/records/RecalcQueue.h"
#include "qordesk/core/services/DiceRoller.h"
#include "qordesk/core/services/QORmanager.h"
#include "qorparts/data/QorTable.h"

#include <QScopeGuard>

void CreatureRecalculation::Recalculate(int creatureId, quint32 bits)
{
    RecalcQueue &queue = RecalcQueue::Program();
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
    const auto restore = qScopeGuard([&] { manager->SetOption(option, kept); });
    RecalcQueue::Program().Recalculate(creatureId);
}

int CreatureRecalculation::RollHitPoints(const QString &classDice, const QString &raceDice, bool pureCharacter)
{
    int sum = 0;
    if (!classDice.trimmed().isEmpty())
        sum = RollDice(classDice, 0, 1);
    if (!pureCharacter && !raceDice.trimmed().isEmpty())
        sum += RollDice(raceDice, 0, 1);
    return sum;
}

bool CreatureRecalculation::RerollCurrentHitPoints()
{
    if (!dmDb || !manager)
        return false;
    TTable *being = dmDb->tabBeing;
    const int creatureId = dmDb->Creatures().CurrentCreatureId();
    if (creatureId <= 0)
        return false;
    {
        DbEnsureEditable editable(being);
        auto field = [being](const char *name) { return being->FieldByName(QLatin1String(name)); };
        const int sum = RollHitPoints(
            field("Class_HD")->AsString(), field("Race_HD")->AsString(), field("IsPureCharacter")->AsBoolean());
        field("HP_base")->SetAsInteger(sum);
        manager->UpdateHitPoints();
    }
    RecalcQueue::Program().Recalculate(creatureId);
    return true;
}
