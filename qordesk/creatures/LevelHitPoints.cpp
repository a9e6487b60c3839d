/*
 * Writes a level count and a hit die as dice text, and rolls, bounds or totals hit points from
 * such text. countAndSides reads the "nds" text back for RollFaces and RollRange; RollFaces rolls
 * one die at a time through the caller's DiceRoller, optionally giving the first die its maximum,
 * and the HitPoints overloads add the Constitution bonus with a floor.
 */
#include "qordesk/creatures/LevelHitPoints.h"

#include "qordesk/core/script/HostFunctions.h"
#include "qordesk/core/script/LeadingInteger.h"

#include <algorithm>

QString LevelHitPoints::DiceText(int levels, const QString &hitDie)
{
    QString die = hitDie.trimmed();
    // A leading "d" is dropped, so "d8" and "8" both give sides 8: DiceText(3, " d10 ") is "3d10".
    if (die.startsWith(u'd', Qt::CaseInsensitive))
        die = die.mid(1);
    return QStringLiteral("%1d%2").arg(levels).arg(leadingInteger(die));
}

int LevelHitPoints::ConstitutionBonus(int constitution, int levels)
{
    return HostFunctions::AbilityModifier(constitution) * levels;
}

namespace {

// Count and sides of the dice text "nds".
std::pair<int, int> countAndSides(const QString &diceText)
{
    const qsizetype d = diceText.indexOf(u'd', 0, Qt::CaseInsensitive);
    // With no "d", the whole text is the count and sides is 0, so rolling and ranging give
    // nothing.
    const int count = leadingInteger(diceText.left(d < 0 ? diceText.size() : d));
    const int sides = d < 0 ? 0 : leadingInteger(diceText.mid(d + 1));
    return { count, sides };
}

} // namespace

QList<int> LevelHitPoints::RollFaces(const QString &diceText, bool fullFirstDie, const DiceRoller &dice)
{
    const auto [count, sides] = countAndSides(diceText);
    QList<int> faces;
    if (count <= 0 || sides <= 0)
        return faces;
    const QString die = QStringLiteral("1d%1").arg(sides);
    for (int index = 0; index < count; ++index)
        faces.append(index == 0 && fullFirstDie ? sides : dice.roll(die, 0, 1));
    return faces;
}

int LevelHitPoints::Roll(const QString &diceText, bool fullFirstDie, const DiceRoller &dice)
{
    int total = 0;
    for (const int face : RollFaces(diceText, fullFirstDie, dice))
        total += face;
    return total;
}

LevelHitPoints::Range LevelHitPoints::RollRange(const QString &diceText, bool fullFirstDie)
{
    const auto [count, sides] = countAndSides(diceText);
    if (count <= 0 || sides <= 0)
        return {};
    // The full first die counts sides and each other die at least 1: "3d8" full gives 10 to 24,
    // otherwise 3 to 24.
    const int least = fullFirstDie ? sides + count - 1 : count;
    return { least, count * sides };
}

int LevelHitPoints::HitPoints(const QList<int> &faces, int constitutionPerDie)
{
    int total = 0;
    for (const int face : faces)
        total += std::max(1, face + constitutionPerDie);
    return total;
}

int LevelHitPoints::HitPoints(int rollTotal, int dice, int constitutionPerDie)
{
    // Floored on the whole total instead: a roll of 5 over 3 dice with -2 per die gives -1, raised
    // to 3.
    return std::max(rollTotal + constitutionPerDie * dice, dice);
}

int LevelHitPoints::DiceCount(const QString &diceText)
{
    int count = 0;
    // Only dice terms count, and one whose count is below 1 still counts as one die.
    for (const DiceRoller::Term &term : DiceRoller::parse(diceText))
        if (term.isDice())
            count += std::max(1, term.count);
    return count;
}
