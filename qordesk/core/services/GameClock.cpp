#include "qordesk/core/services/GameClock.h"

#include "platform/db/TField.h"
#include "qordesk/core/data/DbEnsureEditable.h"
#include "qordesk/core/data/TdmDb.h"
#include "qordesk/core/services/NotBuiltYet.h"
#include "qorparts/data/QorTable.h"

double GameClock::Time()
{
    if (!dmDb || !dmDb->tabConfig || !dmDb->tabConfig->Active())
        return 0.0;
    return dmDb->tabConfig->FieldByName(QStringLiteral("CurrTime"))->AsFloat();
}

void GameClock::SetTime(double time)
{
    if (!dmDb)
        return;
    DbEnsureEditable editable(dmDb->tabConfig);
    dmDb->tabConfig->FieldByName(QStringLiteral("CurrTime"))->SetAsFloat(time);
    // The expiry update screen lists the expired conditions here once it exists.
    NotBuiltYet("SetGameTime (expiry update screen)");
    if (dmDb->tabBeingCond->Active())
        dmDb->tabBeingCond->Refresh();
}
