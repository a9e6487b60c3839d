#include "qordesk/creatures/LevelHitPoints.h"

#include "qordesk/core/script/HostFunctions.h"
#include "qordesk/core/script/LeadingInteger.h"

QString LevelHitPoints::DiceText(int levels, const QString &hitDie)
{
    QString die = hitDie.trimmed();
    if (die.startsWith(u'd', Qt::CaseInsensitive))
        die = die.mid(1);
    return QStringLiteral("%1d%2").arg(levels).arg(leadingInteger(die));
}

int LevelHitPoints::ConstitutionBonus(int constitution, int levels)
{
    return HostFunctions::AbilityModifier(constitution) * levels;
}

int LevelHitPoints::Roll(const QString &diceText, int classLevelAfter, const DiceRoller &dice)
{
    const qsizetype d = diceText.indexOf(u'd', 0, Qt::CaseInsensitive);
    const int count = leadingInteger(diceText.left(d < 0 ? diceText.size() : d));
    const int sides = d < 0 ? 0 : leadingInteger(diceText.mid(d + 1));
    if (classLevelAfter != count)
        return dice.roll(diceText, 0, 1);
    int total = sides;
    if (count > 1)
        total += dice.roll(QStringLiteral("%1d%2").arg(count - 1).arg(sides), 0, 1);
    return total;
}
