/*
 * Recomputes the current creature's HP field from its base, damage and subdual points.
 */
#include "qordesk/core/services/HitPoints.h"

#include "platform/db/TField.h"
#include "qordesk/core/data/TdmDb.h"
#include "qorparts/data/QorTable.h"

int HitPoints::Update()
{
    if (!dmDb)
        return 0;
    TTable &being = *dmDb->tabBeing;
    // Base 30, damage 12 and subdual 5 give 13; nothing keeps the result from going below zero.
    const int hitPoints = being.FieldByName(QStringLiteral("HP_base"))->AsInteger()
        - being.FieldByName(QStringLiteral("HP_damage"))->AsInteger()
        - being.FieldByName(QStringLiteral("HP_subdual"))->AsInteger();
    being.FieldByName(QStringLiteral("HP"))->SetAsInteger(hitPoints);
    return hitPoints;
}
