/*
 * Tests colon-framed selectors against source and category names. Names are upper-cased before a
 * case-sensitive search, so only upper-case selector entries match names with letters.
 */
#include "qordesk/core/records/ModifierSelector.h"

#include "qordesk/core/records/RecalcQueue.h"

namespace {

const QString all = QStringLiteral(":ALL:");

} // namespace

bool ModifierSelector::Names(const QString &selector, const QString &name)
{
    return selector == all || selector.contains(QLatin1Char(':') + name.toUpper() + QLatin1Char(':'));
}

bool ModifierSelector::NamesCategory(
    const QString &selector, int catId, const QHash<int, QString> &categories)
{
    // Here ":ALL:" may stand anywhere in the selector, while Names needs the whole selector to
    // equal it. A CatId missing from the map matches only through ":ALL:".
    if (selector.contains(all))
        return true;
    const auto category = categories.constFind(catId);
    return category != categories.cend()
        && selector.contains(QLatin1Char(':') + category->toUpper() + QLatin1Char(':'));
}

bool ModifierSelector::ReadsSource(const QString &selector, const QString &source, int creatureId)
{
    if (!Names(selector, source))
        return false;
    RecalcQueue::Program().SetFlags(creatureId, CreatModFlags::mfStats, true);
    return true;
}

bool ModifierSelector::KeepsOwnLine(const QString &selector, const QString &line)
{
    return selector == all && line.startsWith(QLatin1Char('D'));
}
